// krov: finds copied text in source code and plain text.
#include "app/krov_main.h"

int main(int argc, char** argv) { return krov::KrovMain(argc, argv); }

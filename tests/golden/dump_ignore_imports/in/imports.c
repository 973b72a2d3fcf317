/* Parses things.
   #include <not_this.h> stays a comment */
#include <stdio.h>
#  include "local.h" // why
#define GREETING "#include <x.h>"
const char *s = "#include <y.h>";
int f(void) { return 0; } #include <z.h>
#include_next <limits.h>
#import <Foundation/Foundation.h>
#pragma once

int a; // x
b = "s";

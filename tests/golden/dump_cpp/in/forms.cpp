  int   x =  a+ b ;  // note
int/*c*/x
int /* c */ x
f(/*c*/a)
a /*c*/ b
/*/ x */ y
p /* one
two
three */ q
s = "open
t = "a\"b" + c;
char c = 'x'; // kept quote

Begin BEGIN begin
x = a / b * c; y = a/b;

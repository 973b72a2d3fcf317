x+=y; // c
/* a
b */ foo("s",
  bar)

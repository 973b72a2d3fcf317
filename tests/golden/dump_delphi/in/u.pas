begin { brace
comment } x := 'str'; // line
  (* paren *) y := "q";
End.

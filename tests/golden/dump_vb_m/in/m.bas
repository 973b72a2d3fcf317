Dim s As String ' comment
s = "a""b" & "c"
If X Then rem not a comment

' An If without its End If: the parser reports where it expected it.
If True Then

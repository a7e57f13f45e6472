' Run with --no-siblings: the sibling classes are unknown to the host, and members that give
' them give Nil.
Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
Dim r As Variant = main.Bounds
Assert r = Nil, "no CGRectQZX without the sibling plug-in"
Assert main.ColorSpace = Nil
Assert main.PixelsWide = 1440
Dim l() As CGDisplayQZX = CGDisplayQZX.GetOnlineDisplayList
Assert UBound(l) = 3
If Val(Mid(Simulator.SystemVersion, 4)) >= 6 Then
  Assert main.CreateImage = Nil, "the image wrapper cannot be made"
End If

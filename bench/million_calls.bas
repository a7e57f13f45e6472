' A million plug-in calls of three kinds: a query, an object result, and a list.
Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
Dim total As Integer
For i As Integer = 1 To 1000000
  total = total + main.PixelsWide
  If i Mod 10 = 0 Then
    Dim r As CGRectQZX = main.Bounds
    Dim l() As CGDisplayQZX = CGDisplayQZX.GetActiveDisplayList
  End If
Next
Assert total = 1440000000

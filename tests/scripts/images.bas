' Screen images: CGImageQZX results from 10.6 on, PlatformNotSupportedException before, the
' nil-rectangle check first on every release, and images given back when dropped.
' The image goes to out/main.png: the test runs it in a folder of its own that has out/.

Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
Dim studio As CGDisplayQZX = CGDisplayQZX.GetActiveDisplayList(1)
Dim modern As Boolean = Val(Mid(Simulator.SystemVersion, 4)) >= 6

' The nil rectangle is checked before the function's presence.
Dim caught As String = ""
Try
  Call main.CreateImageForRect(Nil)
Catch e As NilObjectException
  caught = e.Message
End Try
Assert caught = "Rectangle is nil", "nil rectangle: " + caught

Dim hostBefore As Integer = Simulator.LiveHostObjects
Dim cfBefore As Integer = Simulator.LiveCFObjects

If modern Then
  Dim img As CGImageQZX = main.CreateImage
  Assert img <> Nil
  Assert img.Width = 2880 And img.Height = 1800, "images are in pixels: " + Str(img.Width)
  Dim part As CGImageQZX = studio.CreateImageForRect(New CGRectQZX(10, 20, 100, 50))
  Assert part.Width = 100 And part.Height = 50
  ' A rectangle without area is Nil, not an exception; so is one that narrows to 0.
  Assert studio.CreateImageForRect(New CGRectQZX(0, 0, 0, 10)) = Nil
  Assert studio.CreateImageForRect(New CGRectQZX(0, 0, 10, -5)) = Nil
  Assert studio.CreateImageForRect(New CGRectQZX(0, 0, 1e-50, 10)) = Nil
  ' A system failure gives Nil.
  Simulator.FailNext("CGDisplayCreateImage", 0)
  Assert main.CreateImage = Nil
  Assert img.WritePNG("out/main.png"), "cannot write out/main.png"
  img = Nil
  part = Nil
  For i As Integer = 1 To 200
    Dim shot As CGImageQZX = studio.CreateImageForRect(New CGRectQZX(0, 0, 64, 64))
    Assert shot.Width = 64
  Next
Else
  Dim messages() As String
  Try
    Call main.CreateImage
  Catch e As PlatformNotSupportedException
    messages.Append(e.Message)
  End Try
  Try
    Call main.CreateImageForRect(New CGRectQZX(0, 0, 10, 10))
  Catch e As RuntimeException
    Assert e IsA PlatformNotSupportedException
    messages.Append(e.Message)
  End Try
  Assert UBound(messages) = 1, "both image calls raise"
  Assert messages(0) = "CreateImage function requires Mac OS X 10.6 or newer"
  Assert messages(1) = "CreateImageForRect function requires Mac OS X 10.6 or newer"
End If

Assert Simulator.LiveHostObjects = hostBefore, "host objects left: " + Str(Simulator.LiveHostObjects - hostBefore)
Assert Simulator.LiveCFObjects = cfBefore, "CF objects left: " + Str(Simulator.LiveCFObjects - cfBefore)

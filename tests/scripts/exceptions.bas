' Exceptions caught by class: the plug-in's, the host's and the script's own, through Subs,
' in order of the Catch clauses, and rethrown to an outer Try when no clause matches.

Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay

Sub NeedsRect(d As CGDisplayQZX)
  Call d.CreateImageForRect(Nil)
  Assert False, "not reached"
End Sub

Function Classify(which As Integer) As String
  Try
    If which = 1 Then NeedsRect(CGDisplayQZX.MainDisplay)
    If which = 2 Then
      Dim l() As Integer
      Return Str(l(3))
    End If
    If which = 3 Then
      Dim d As CGDisplayQZX
      Return Str(d.Handle)
    End If
    If which = 4 Then
      Dim n As Integer = "text"
    End If
    If which = 5 Then
      ' A Variant's members are looked up when the line runs.
      Dim v As Variant = CGDisplayQZX.MainDisplay
      Call v.NoSuchMember
    End If
    Return "nothing"
  Catch e As OutOfBoundsException
    Return "OutOfBounds"
  Catch e As NilObjectException
    Return "NilObject: " + e.Message
  Catch e As TypeMismatchException
    Return "TypeMismatch"
  Catch e As RuntimeException
    Return "Runtime: " + e.Message
  End Try
End Function

Assert Classify(0) = "nothing"
Assert Classify(1) = "NilObject: Rectangle is nil", Classify(1)
Assert Classify(2) = "OutOfBounds"
Assert Left(Classify(3), 10) = "NilObject:", Classify(3)
Assert Classify(4) = "TypeMismatch"
Assert Classify(5) = "Runtime: unknown member CGDisplayQZX.NoSuchMember", Classify(5)

' A clause that does not match passes the exception to the outer Try.
Dim path As String = ""
Try
  Try
    NeedsRect(main)
  Catch e As OutOfBoundsException
    path = path + "inner"
  End Try
  path = path + "after"
Catch e As NilObjectException
  path = path + "outer"
End Try
Assert path = "outer", path

' A Catch without a class takes everything; the exception object is a RuntimeException.
Dim kind As String = ""
Try
  NeedsRect(main)
Catch e
  Assert e IsA NilObjectException And e IsA RuntimeException
  kind = "any"
End Try
Assert kind = "any"

' The exception objects are released once caught; catching in a loop leaks nothing.
Dim before As Integer = Simulator.LiveHostObjects
For i As Integer = 1 To 500
  Try
    NeedsRect(main)
  Catch e As NilObjectException
  End Try
Next
Assert Simulator.LiveHostObjects = before, "left: " + Str(Simulator.LiveHostObjects - before)

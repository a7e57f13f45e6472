' Display lists and per-display members on the default layout, and that a long run of them
' leaves no host or CF object behind.

Dim mainID As Integer = 69733382
Dim studioID As Integer = &h9A3B1C05          ' above 2^31: reads as a negative Integer
Dim projectorID As Integer = 992612368
Dim spareID As Integer = 41137

Function Find(list() As CGDisplayQZX, id As Integer) As CGDisplayQZX
  For Each d As CGDisplayQZX In list
    If d.Handle = id Then Return d
  Next
  Return Nil
End Function

Sub CheckBounds(d As CGDisplayQZX, x As Double, y As Double, w As Double, h As Double)
  Dim r As CGRectQZX = d.Bounds
  Assert r.X = x And r.Y = y And r.Width = w And r.Height = h, "bounds of " + Str(d.Handle)
End Sub

' ---- lists ----
Dim online() As CGDisplayQZX = CGDisplayQZX.GetOnlineDisplayList
Dim active() As CGDisplayQZX = CGDisplayQZX.GetActiveDisplayList
Assert UBound(online) = 3, "four online displays"
Assert UBound(active) = 1, "two active displays"
Assert active(0).Handle = mainID, "the main display comes first"
Assert active(1).Handle = studioID
Assert CGDisplayQZX.MainDisplay.Handle = mainID
Dim main As CGDisplayQZX = Find(online, mainID)
Dim studio As CGDisplayQZX = Find(online, studioID)
Dim projector As CGDisplayQZX = Find(online, projectorID)
Dim spare As CGDisplayQZX = Find(online, spareID)
Assert main <> Nil And studio <> Nil And projector <> Nil And spare <> Nil, "every display is online"

Dim at() As CGDisplayQZX = CGDisplayQZX.GetDisplaysWithPoint(1500, 0)
Assert UBound(at) = 0 And at(0).Handle = studioID, "point on the studio display"
at = CGDisplayQZX.GetDisplaysWithPoint(-5000, -5000)
Assert at <> Nil And UBound(at) = -1, "a point on no display gives an empty array"
at = CGDisplayQZX.GetDisplaysWithPoint(New CGPointQZX(10, 10))
Assert UBound(at) = 1, "main display and its hardware mirror"
Assert Find(at, projectorID) <> Nil And Find(at, mainID) <> Nil
at = CGDisplayQZX.GetDisplaysWithRect(New CGRectQZX(1500, 0, 10, 10))
Assert UBound(at) = 0 And at(0).Handle = studioID
at = CGDisplayQZX.GetDisplaysWithRect(-100, 10, 50, 50)
Assert UBound(at) = 0 And at(0).Handle = spareID
at = CGDisplayQZX.GetDisplaysWithOpenGLDisplayMask(2)
Assert UBound(at) = 0 And at(0).Handle = studioID
at = CGDisplayQZX.GetDisplaysWithOpenGLDisplayMask(5)
Assert UBound(at) = 1, "mask 1 | 4: main and projector"

' A failing list call gives an empty array, not Nil.
Simulator.FailNext("CGGetActiveDisplayList", 1000)
at = CGDisplayQZX.GetActiveDisplayList
Assert at <> Nil And UBound(at) = -1, "failed list"

' ---- per-display members: table of the default layout ----
Assert main.IsMain And main.IsBuiltin And main.IsActive And main.IsOnline And Not main.IsAsleep
Assert main.PixelsWide = 1440 And main.PixelsHigh = 900, "points, not pixels"
CheckBounds(main, 0, 0, 1440, 900)
Assert main.VendorNumber = 1552 And main.ModelNumber = 41001 And main.SerialNumber = 0
Assert main.UnitNumber = 0 And main.OpenGLDisplayMask = 1
Dim mmW As Single = 330.0
Dim mmH As Single = 206.0
Assert main.ScreenSizeWidth = mmW And main.ScreenSizeHeight = mmH

Assert Not studio.IsMain And Not studio.IsBuiltin And studio.IsActive
CheckBounds(studio, 1440, -270, 2560, 1440)
Assert studio.PixelsWide = 2560 And studio.PixelsHigh = 1440
Assert studio.VendorNumber = 4268 And studio.ModelNumber = 41156
Assert studio.SerialNumber = -2147483647, "serial 2147483649 as Integer"
Assert studio.UnitNumber = 1 And studio.OpenGLDisplayMask = 2
Dim studioW As Single = 596.7
Assert studio.ScreenSizeWidth = studioW, "the float the system gives, widened exactly"

Assert projector.IsOnline And Not projector.IsActive And projector.IsInHWMirrorSet
Assert projector.MirrorsDisplay.Handle = mainID, "the projector mirrors the main display"
Assert projector.PrimaryDisplay.Handle = mainID
Assert projector.VendorNumber = 19777 And projector.ModelNumber = 1815 And projector.SerialNumber = 305419896

Assert spare.IsOnline And spare.IsAsleep And Not spare.IsActive
CheckBounds(spare, -1280, 0, 1280, 1024)
Assert spare.VendorNumber = 1552 And spare.ModelNumber = 37376 And spare.SerialNumber = 7

' A display that mirrors nothing gives a display object holding 0, not Nil.
Dim none As CGDisplayQZX = main.MirrorsDisplay
Assert none <> Nil And none.Handle = 0
' PrimaryDisplay is always a new object.
Dim primary As CGDisplayQZX = main.PrimaryDisplay
Assert primary.Handle = mainID And Not (primary Is main)

' ---- shared members and actions ----
Assert CGDisplayQZX.ShieldingWindowLevel = 2147483628
Simulator.MoveMouse(3, -4)
Dim dx As Integer = 99
Dim dy As Integer = 99
CGDisplayQZX.GetLastMouseDelta(dx, dy)
Assert dx = 3 And dy = -4, "byref arguments receive the delta"
Assert main.Capture = 0 And main.IsCaptured
Assert main.Release = 0 And Not main.IsCaptured
Assert CGDisplayQZX.CaptureAllDisplaysWithOptions(CGDisplayQZX.kCGCaptureNoFill) = 0
Assert CGDisplayQZX.ReleaseAllDisplays = 0
Assert main.SetRotation(-90) = 0
Assert InStr(Simulator.LastArgs("IOServiceRequestProbe"), "5243904") > 0, "-90 degrees sends the 270 option"
If Val(Mid(Simulator.SystemVersion, 4)) < 5 Then
  Assert main.Rotation = 0.0, "no CGDisplayRotation before 10.5"
End If

' ---- the call log ----
Dim calls As Integer = Simulator.CallCount("CGDisplayIsMain")
Call studio.IsMain
Assert Simulator.CallCount("CGDisplayIsMain") = calls + 1
Assert Simulator.LastArgs("CGDisplayIsMain") = "2587565061"

' ---- hot plug ----
Simulator.Unplug(2587565061)
Assert UBound(CGDisplayQZX.GetOnlineDisplayList) = 2 And UBound(CGDisplayQZX.GetActiveDisplayList) = 0
Simulator.Plug(2587565061)
Assert UBound(CGDisplayQZX.GetActiveDisplayList) = 1

' ---- nothing left behind ----
at = Nil
none = Nil
primary = Nil
Dim hostBefore As Integer = Simulator.LiveHostObjects
Dim cfBefore As Integer = Simulator.LiveCFObjects
For i As Integer = 1 To 2000
  Dim l() As CGDisplayQZX = CGDisplayQZX.GetOnlineDisplayList
  Dim r As CGRectQZX = l(1).Bounds
  Dim m As CGDisplayQZX = l(2).MirrorsDisplay
  Dim p() As CGDisplayQZX = CGDisplayQZX.GetDisplaysWithPoint(New CGPointQZX(r.X, r.Y))
  Call l(0).ColorSpace
Next
Assert Simulator.LiveHostObjects = hostBefore, "host objects: " + Str(Simulator.LiveHostObjects) + " after, " + Str(hostBefore) + " before"
Assert Simulator.LiveCFObjects = cfBefore, "CF objects: " + Str(Simulator.LiveCFObjects) + " after, " + Str(cfBefore) + " before"

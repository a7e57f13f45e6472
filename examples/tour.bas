' A tour of DisplayServicesQZX on the simulated Mac: the displays and where they stand, their
' modes (as dictionaries and as objects), gamma, rotation, capture with the cursor and the
' beam, screen images, reconfiguration events, a configuration transaction and exceptions.
' scripts/demo builds what it needs and runs it; by hand, from the project root:
' build/tools/plughost/plughost examples/tour.bas (the screenshot goes into out/, which the
' tour makes where it is missing). examples/README.md has every
' member with what it does and how it fails; examples/list.bas is a short listing.
' It runs on any layout (--displays FILE), on every release (--system RELEASE) and
' without the sibling plug-in (--no-siblings); where one of them lacks something the tour says
' so. Every change it makes is undone before the next section.

' How many rows a table shows; a layout with more displays gets a line saying how many more.
Dim maxRows As Integer = 8

' What the reconfiguration handler saw since the last ShowEvents.
Dim beginNotices As Integer
Dim changeNotices As Integer
Dim changeText As String

' Left-aligns text in a column of the given width.
Function Pad(s As String, width As Integer) As String
  Dim out As String = s
  While Len(out) < width
    out = out + " "
  Wend
  Return out + " "
End Function

Function YesNo(b As Boolean) As String
  If b Then Return "yes"
  Return "-"
End Function

' IDs and serial numbers are unsigned 32-bit; the Integer members show 2^31 and up as negative.
Function Unsigned(n As Integer) As String
  Dim u As UInt32 = n
  Return Str(u)
End Function

' A CGRectQZX of the sibling plug-in as text. It is taken as a Variant, so that the tour also
' runs without the sibling plug-in, where Bounds gives Nil.
Function RectText(r As Variant) As String
  If r = Nil Then Return "(no CGRectQZX)"
  Return "(" + Str(r.X) + ", " + Str(r.Y) + ", " + Str(r.Width) + ", " + Str(r.Height) + ")"
End Function

' The value under `key` of a Dictionary as text, "-" when the key is missing.
Function Entry(dict As Dictionary, key As String) As String
  If dict = Nil Then Return "-"
  If Not dict.HasKey(key) Then Return "-"
  Return Str(dict.Value(key))
End Function

' A mode Dictionary as "WIDTHxHEIGHT at RATE Hz".
Function ModeText(mode As Dictionary) As String
  If mode = Nil Then Return "(none)"
  Return Entry(mode, CGDisplayQZX.kCGDisplayWidth) + "x" + Entry(mode, CGDisplayQZX.kCGDisplayHeight) + " at " + Entry(mode, CGDisplayQZX.kCGDisplayRefreshRate) + " Hz"
End Function

' "1 display", "4 displays".
Function Plural(n As Integer, word As String) As String
  If n = 1 Then Return "1 " + word
  Return Str(n) + " " + word + "s"
End Function

Function SizeText(d As CGDisplayQZX) As String
  Return Str(d.PixelsWide) + "x" + Str(d.PixelsHigh)
End Function

' The names of the change flags that are set, from the event class's constants.
Function FlagNames(flags As Integer) As String
  Dim names As String = ""
  If (flags And CGDisplayReconfigurationEventQZX.kCGDisplayBeginConfigurationFlag) <> 0 Then names = names + " begin"
  If (flags And CGDisplayReconfigurationEventQZX.kCGDisplayMovedFlag) <> 0 Then names = names + " moved"
  If (flags And CGDisplayReconfigurationEventQZX.kCGDisplaySetMainFlag) <> 0 Then names = names + " set-main"
  If (flags And CGDisplayReconfigurationEventQZX.kCGDisplaySetModeFlag) <> 0 Then names = names + " set-mode"
  If (flags And CGDisplayReconfigurationEventQZX.kCGDisplayAddFlag) <> 0 Then names = names + " add"
  If (flags And CGDisplayReconfigurationEventQZX.kCGDisplayRemoveFlag) <> 0 Then names = names + " remove"
  If (flags And CGDisplayReconfigurationEventQZX.kCGDisplayEnabledFlag) <> 0 Then names = names + " enabled"
  If (flags And CGDisplayReconfigurationEventQZX.kCGDisplayDisabledFlag) <> 0 Then names = names + " disabled"
  If (flags And CGDisplayReconfigurationEventQZX.kCGDisplayMirrorFlag) <> 0 Then names = names + " mirror"
  If (flags And CGDisplayReconfigurationEventQZX.kCGDisplayUnMirrorFlag) <> 0 Then names = names + " unmirror"
  If (flags And CGDisplayReconfigurationEventQZX.kCGDisplayDesktopShapeChangedFlag) <> 0 Then names = names + " desktop-shape"
  Return names
End Function

' The event handler: the system tells every online display that a change begins, then each
' changed display what changed. The tour keeps a summary and prints it with ShowEvents.
Sub OnReconfig(sender As CGDisplayReconfigurationEventQZX, displayID As Integer, flags As Integer)
  If flags = CGDisplayReconfigurationEventQZX.kCGDisplayBeginConfigurationFlag Then
    beginNotices = beginNotices + 1
    Return
  End If
  changeNotices = changeNotices + 1
  If changeNotices <= 3 Then changeText = changeText + "; display " + Unsigned(displayID) + ":" + FlagNames(flags)
End Sub

' One row of the Info table: the product name (by locale), the size, when it was made.
Sub PrintInfo(d As CGDisplayQZX)
  Dim info As Dictionary = d.Info
  If info = Nil Then
    Print Pad(Unsigned(d.Handle), 11) + "no information dictionary"
    Return
  End If
  Dim names As Dictionary
  If info.HasKey("DisplayProductName") Then names = info.Value("DisplayProductName")
  Print Pad(Unsigned(d.Handle), 11) + Pad(Entry(names, "en_US"), 10) + Pad(Entry(info, "DisplayHorizontalImageSize") + "x" + Entry(info, "DisplayVerticalImageSize"), 10) + Pad(Entry(info, "DisplayYearManufacture") + "/" + Entry(info, "DisplayWeekManufacture"), 8) + Pad(Entry(info, "DisplaySerialString"), 11) + Str(info.Count)
End Sub

Sub ShowEvents()
  Dim more As String = ""
  If changeNotices > 3 Then more = "; and " + Str(changeNotices - 3) + " more"
  If beginNotices + changeNotices = 0 Then
    Print "  events: none"
  Else
    Print "  events: begin (" + Plural(beginNotices, "display") + ")" + changeText + more
  End If
  beginNotices = 0
  changeNotices = 0
  changeText = ""
End Sub

Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
Dim online() As CGDisplayQZX = CGDisplayQZX.GetOnlineDisplayList
Dim active() As CGDisplayQZX = CGDisplayQZX.GetActiveDisplayList
' Another active display than the main one, where the layout has one.
Dim other As CGDisplayQZX
For Each d As CGDisplayQZX In active
  If other = Nil And d.Handle <> main.Handle Then other = d
Next
Dim hasSiblings As Boolean = main.Bounds <> Nil

Print "== DisplayServicesQZX tour on Mac OS X " + Simulator.SystemVersion + " =="
If Not hasSiblings Then Print "(without the sibling plug-in: rectangles, images, contexts and colour spaces are Nil)"
Print ""

' ---- 1. The displays and where they stand ----
' Bounds are in global points: the main display's upper left corner is (0, 0), y grows down.
Print "-- Displays (online; the main display comes first among the active ones) --"
Print Pad("ID", 11) + Pad("main", 4) + Pad("built-in", 8) + Pad("active", 6) + Pad("bounds", 26) + Pad("points", 11) + Pad("vendor", 6) + Pad("model", 6) + "serial"
For i As Integer = 0 To UBound(online)
  Dim d As CGDisplayQZX = online(i)
  If i < maxRows Then Print Pad(Unsigned(d.Handle), 11) + Pad(YesNo(d.IsMain), 4) + Pad(YesNo(d.IsBuiltin), 8) + Pad(YesNo(d.IsActive), 6) + Pad(RectText(d.Bounds), 26) + Pad(SizeText(d), 11) + Pad(Str(d.VendorNumber), 6) + Pad(Str(d.ModelNumber), 6) + Unsigned(d.SerialNumber)
Next
If UBound(online) >= maxRows Then Print "... and " + Str(UBound(online) + 1 - maxRows) + " more"
Dim capacityNote As String = ""
If UBound(online) + 1 = 32 Then capacityNote = " (a list holds at most 32 displays)"
Print Str(UBound(online) + 1) + " online, " + Str(UBound(active) + 1) + " active" + capacityNote + "; main display " + Unsigned(main.Handle)
For Each d As CGDisplayQZX In online
  ' MirrorsDisplay is never Nil: a Handle of 0 means that the display mirrors nothing.
  If d.MirrorsDisplay.Handle <> 0 Then Print "mirroring: display " + Unsigned(d.Handle) + " mirrors " + Unsigned(d.MirrorsDisplay.Handle) + " (primary of its set: " + Unsigned(d.PrimaryDisplay.Handle) + ")"
  If d.IsAsleep Then Print "asleep: display " + Unsigned(d.Handle)
Next
Print "main display: " + Str(main.ScreenSizeWidth) + " x " + Str(main.ScreenSizeHeight) + " mm, OpenGL mask " + Str(main.OpenGLDisplayMask) + ", unit " + Str(main.UnitNumber)
Dim here() As CGDisplayQZX = CGDisplayQZX.GetDisplaysWithPoint(100, 100)
Dim hereText As String = ""
For Each d As CGDisplayQZX In here
  hereText = hereText + " " + Unsigned(d.Handle)
Next
Print "GetDisplaysWithPoint(100, 100), online displays there:" + hereText
Print "GetDisplaysWithPoint(-100000, -100000): " + Plural(UBound(CGDisplayQZX.GetDisplaysWithPoint(-100000, -100000)) + 1, "display") + " (an empty array, not Nil)"
Print "GetDisplaysWithRect(0, 0, 10, 10): " + Plural(UBound(CGDisplayQZX.GetDisplaysWithRect(0, 0, 10, 10)) + 1, "display")
Print ""

' ---- 2. Modes as dictionaries (every release) ----
' A mode Dictionary is read with the class's key constants.
Print "-- Mode dictionaries --"
Dim shown() As CGDisplayQZX
shown.Append(main)
If other <> Nil Then shown.Append(other)
For Each d As CGDisplayQZX In shown
  Dim mode As Dictionary = d.CurrentMode
  Print "display " + Unsigned(d.Handle) + ": current mode " + ModeText(mode) + ", " + Entry(mode, CGDisplayQZX.kCGDisplayBitsPerPixel) + " bits, " + Entry(mode, CGDisplayQZX.kCGDisplayBytesPerRow) + " bytes a row"
  Dim sizes As String = ""
  For Each m As Dictionary In d.AvailableModes
    If sizes <> "" Then sizes = sizes + ", "
    sizes = sizes + Entry(m, CGDisplayQZX.kCGDisplayWidth) + "x" + Entry(m, CGDisplayQZX.kCGDisplayHeight)
    If m.HasKey(CGDisplayQZX.kCGDisplayModeIsTelevisionOutput) Then sizes = sizes + " (TV)"
  Next
  Print "  " + Str(UBound(d.AvailableModes) + 1) + " modes: " + sizes
  Dim exact As Boolean
  Dim best As Dictionary = d.BestModeForParameters(32, 1000, 700, exact)
  Print "  best mode for 1000x700: " + ModeText(best) + ", exact " + Str(exact)
  best = d.BestModeForParametersAndRefreshRate(32, 1024, 768, 75, exact)
  Print "  best mode for 1024x768 at 75 Hz: " + ModeText(best) + ", exact " + Str(exact)
Next
If UBound(active) > UBound(shown) Then Print "(and " + Plural(UBound(active) - UBound(shown), "more active display") + ": examples/list.bas lists every mode)"
Print ""

' ---- 3. The information dictionary: names and sizes ----
Print "-- Info: what each online display says about itself --"
Print Pad("ID", 11) + Pad("name", 10) + Pad("size (mm)", 10) + Pad("made", 8) + Pad("serial", 11) + "entries"
For i As Integer = 0 To UBound(online)
  If i < maxRows Then PrintInfo(online(i))
Next
If UBound(online) >= maxRows Then Print "... and " + Str(UBound(online) + 1 - maxRows) + " more"
Print ""

' ---- 4. Mode objects (10.6 on): points and pixels, switching and back ----
Print "-- Mode objects --"
Dim current As CGDisplayModeQZX = main.DisplayMode
If current = Nil Then
  Print "Mac OS X " + Simulator.SystemVersion + " has no mode objects (they come with 10.6): AllDisplayModes is empty, DisplayMode is Nil, SetDisplayMode gives " + Str(main.SetDisplayMode(Nil))
Else
  Print Pad("main display", 13) + Pad("points", 10) + Pad("pixels", 10) + "encoding"
  Print Pad("current mode", 13) + Pad(Str(current.Width) + "x" + Str(current.Height), 10) + Pad(Str(current.PixelWidth) + "x" + Str(current.PixelHeight), 10) + current.PixelEncoding
  If current.PixelWidth > current.Width Then
    Print "a HiDPI mode: " + Str(current.PixelWidth \ current.Width) + " pixels to the point"
  Else
    Print "points and pixels agree (a HiDPI mode shows two pixels to the point from 10.8 on, in a built application)"
  End If
  Dim switchTo As CGDisplayModeQZX
  For Each m As CGDisplayModeQZX In main.AllDisplayModes
    If switchTo = Nil And m.Width <> current.Width Then switchTo = m
  Next
  Print Str(UBound(main.AllDisplayModes) + 1) + " mode objects"
  If switchTo <> Nil Then
    Print "SetDisplayMode to " + Str(switchTo.Width) + "x" + Str(switchTo.Height) + " points: " + Str(main.SetDisplayMode(switchTo)) + ", now " + SizeText(main)
    Print "and back: " + Str(main.SetDisplayMode(current)) + ", now " + SizeText(main)
  End If
  Print "SetDisplayMode(Nil) gives the system's error: " + Str(main.SetDisplayMode(Nil)) + " (kCGErrorIllegalArgument)"
End If
Print ""

' ---- 5. A mode Dictionary written in host code ----
' A host Dictionary becomes a CFDictionary on its way to the system: Integers as 32-bit
' numbers, Int64 as 64-bit ones, text as CFStrings; the system finds the mode by its fields.
Print "-- A mode Dictionary written by hand --"
Dim target As CGDisplayQZX = main
If other <> Nil Then target = other
Dim wasMode As Dictionary = target.CurrentMode
Dim wanted As Dictionary
For Each m As Dictionary In target.AvailableModes
  If wanted = Nil And Entry(m, "Width") <> Entry(wasMode, "Width") Then wanted = m
Next
If wanted = Nil Then
  Print "display " + Unsigned(target.Handle) + " has only one mode"
Else
  Dim byHand As New Dictionary
  byHand.Value("Width") = wanted.Value("Width")
  Dim tall As Int64 = wanted.Value("Height")
  byHand.Value("Height") = tall
  byHand.Value("BitsPerPixel") = wanted.Value("BitsPerPixel")
  byHand.Value("Comment") = "written by hand"
  Print "display " + Unsigned(target.Handle) + ", SwitchToMode {Width " + Str(byHand.Value("Width")) + ", Height " + Str(tall) + ", BitsPerPixel " + Str(byHand.Value("BitsPerPixel")) + "}: " + Str(target.SwitchToMode(byHand)) + ", now " + SizeText(target)
  Print "and back: " + Str(target.SwitchToMode(wasMode)) + ", now " + SizeText(target)
End If
Print "SwitchToMode(Nil): " + Str(target.SwitchToMode(Nil)) + " (no system call made)"
Print ""

' ---- 6. Gamma ----
' GetDisplayTransferFormula puts a new formula object in its byref variable; the object held
' before stays as it was. RestoreColorSyncSettings gives every display its profile's gamma.
Print "-- Gamma of the main display --"
Dim saved As CGDisplayTransferFormulaQZX
Print "GetDisplayTransferFormula: " + Str(main.GetDisplayTransferFormula(saved))
Print "  red " + Str(saved.RedMin) + " .. " + Str(saved.RedMax) + " gamma " + Str(saved.RedGamma) + ", green gamma " + Str(saved.GreenGamma) + ", blue gamma " + Str(saved.BlueGamma)
Dim f As New CGDisplayTransferFormulaQZX
f.RedMax = 1
f.GreenMax = 1
f.BlueMax = 1
f.RedGamma = 2.2
f.GreenGamma = 2.2
f.BlueGamma = 2.2
Print "SetDisplayTransferFormula with gamma 2.2: " + Str(main.SetDisplayTransferFormula(f))
Dim now As CGDisplayTransferFormulaQZX
Call main.GetDisplayTransferFormula(now)
Print "  read back into a new object: gamma " + Str(now.RedGamma) + " (the system keeps 32-bit floats); the first still reads " + Str(saved.RedGamma)
Dim r As New MemoryBlock(4 * 1024)
Dim g As New MemoryBlock(4 * 1024)
Dim b As New MemoryBlock(4 * 1024)
Dim samples As Integer
Call main.GetDisplayTransferByTable(1024, r, g, b, samples)
Print "  as a table: " + Str(samples) + " samples a channel, the middle one " + Str(r.SingleValue(4 * (samples \ 2)))
f.RedGamma = 0
Print "a formula with gamma 0: " + Str(main.SetDisplayTransferFormula(f)) + " (kCGErrorRangeCheck)"
CGDisplayQZX.RestoreColorSyncSettings
Call main.GetDisplayTransferFormula(now)
Print "RestoreColorSyncSettings: gamma " + Str(now.RedGamma) + " again"
Print ""

' ---- 7. Rotation ----
' SetRotation asks the display to turn and gives IOKit's result; Rotation reads the angle
' (from 10.5 on). An angle that is not a multiple of 90 asks for 0.
Print "-- Rotation of the main display --"
Print "SetRotation(90): " + Str(main.SetRotation(90)) + ", Rotation " + Str(main.Rotation) + ", now " + SizeText(main) + " points"
Print "SetRotation(45): " + Str(main.SetRotation(45)) + ", Rotation " + Str(main.Rotation) + " (45 is not a quarter turn: it asks for 0)"
Call main.SetRotation(0)
If Val(Mid(Simulator.SystemVersion, 4)) < 5 Then Print "(Rotation reads 0 before 10.5, which brings CGDisplayRotation)"
Print ""

' ---- 8. Capture, the cursor and the beam ----
' A captured display belongs to this program: other programs cannot draw on it, and
' DrawingContext gives a context that draws straight onto it.
Print "-- Capture, cursor and beam --"
Print "Capture: " + Str(main.Capture) + ", IsCaptured " + Str(main.IsCaptured) + ", shielding window " + Str(main.ShieldingWindowID) + " at level " + Str(CGDisplayQZX.ShieldingWindowLevel)
If main.DrawingContext = Nil Then
  Print "DrawingContext: Nil"
Else
  Print "DrawingContext: a CGContextQZX that draws onto the captured display"
End If
Print "HideCursor " + Str(main.HideCursor) + ", MoveCursorToPoint(100, 50) " + Str(main.MoveCursorToPoint(100, 50)) + ", ShowCursor " + Str(main.ShowCursor)
' The beam moves with the clock, so the tour shows where it is rather than the line itself.
Dim beamWaited As Integer = main.WaitForBeamPositionOutsideLines(0, 100)
Dim beam As Integer = main.BeamPosition
Print "WaitForBeamPositionOutsideLines(0, 100) " + Str(beamWaited) + ", then BeamPosition is a scan line: " + Str(beam >= 0)
Print "Release: " + Str(main.Release) + ", IsCaptured " + Str(main.IsCaptured) + ", DrawingContext Nil again " + Str(main.DrawingContext = Nil)
Print "CaptureAllDisplaysWithOptions(kCGCaptureNoFill): " + Str(CGDisplayQZX.CaptureAllDisplaysWithOptions(CGDisplayQZX.kCGCaptureNoFill))
Print "  the main display captured: " + Str(main.IsCaptured) + ", ReleaseAllDisplays " + Str(CGDisplayQZX.ReleaseAllDisplays)
Print "CaptureAllDisplays: " + Str(CGDisplayQZX.CaptureAllDisplays) + ", ReleaseAllDisplays " + Str(CGDisplayQZX.ReleaseAllDisplays)
' The simulator moves the mouse by (5, -3), as a user would; GetLastMouseDelta reports it.
Simulator.MoveMouse(5, -3)
Dim dx As Integer
Dim dy As Integer
CGDisplayQZX.GetLastMouseDelta(dx, dy)
Print "GetLastMouseDelta after the mouse moved: " + Str(dx) + ", " + Str(dy)
Print ""

' ---- 9. Screen images and the colour space (10.6 on) ----
Print "-- Screen images --"
Try
  Dim img As Variant = main.CreateImage
  If img = Nil Then
    Print "CreateImage gave Nil (CGImageQZX comes with the sibling plug-in)"
  Else
    Print "CreateImage: " + Str(img.Width) + "x" + Str(img.Height) + " pixels, " + Str(img.BitsPerPixel) + " bits per pixel"
    Dim outFolder As FolderItem = GetFolderItem("out")
    If Not outFolder.Exists Then outFolder.CreateAsFolder
    Print "  written to out/main.png: " + Str(img.WritePNG("out/main.png"))
  End If
  Dim corner As Variant = main.Bounds
  If corner <> Nil Then
    corner.Width = 320
    corner.Height = 200
    Dim part As Variant = main.CreateImageForRect(corner)
    Print "CreateImageForRect(0, 0, 320, 200), a rectangle in points: " + Str(part.Width) + "x" + Str(part.Height) + " pixels"
  End If
Catch e As PlatformNotSupportedException
  Print "caught PlatformNotSupportedException: " + e.Message
End Try
Dim space As Variant = main.ColorSpace
If space = Nil Then
  Print "ColorSpace: Nil"
Else
  Print "ColorSpace: """ + space.Name + """, " + Str(space.NumberOfComponents) + " components"
End If
Print ""

' ---- 10. Reconfiguration events while a display switches mode ----
' An event object raises DisplayReconfiguration for every change while it lives.
Print "-- Events while display " + Unsigned(target.Handle) + " switches mode and back --"
Dim watcher As New CGDisplayReconfigurationEventQZX
AddHandler watcher.DisplayReconfiguration, AddressOf OnReconfig
If wanted = Nil Then
  Print "(display " + Unsigned(target.Handle) + " has only one mode)"
Else
  Print "SwitchToMode " + ModeText(wanted) + ": " + Str(target.SwitchToMode(wanted)) + ", now " + SizeText(target)
  ShowEvents
  Print "SwitchToMode back: " + Str(target.SwitchToMode(wasMode)) + ", now " + SizeText(target)
  ShowEvents
End If
Print ""

' ---- 11. A configuration transaction, with the events it raises ----
' The changes wait in the transaction until Complete applies them all at once; each step
' leaves the system's answer in Lasterror, and a refused change does not end the transaction.
Print "-- Configuration transactions --"
Dim config As New CGDisplayConfigQZX
Print "New CGDisplayConfigQZX: Lasterror " + Str(config.Lasterror) + ", open " + YesNo(config.Handle <> 0)
config.StereoOperation(main, True, False)
Print "StereoOperation(main, True, False): Lasterror " + Str(config.Lasterror) + ", refused, still open " + YesNo(config.Handle <> 0)
If other <> Nil And hasSiblings Then
  Dim at As Variant = other.Bounds
  Dim wasAt As String = RectText(at)
  Dim wasX As Integer = at.X
  Dim wasY As Integer = at.Y
  config.Origin(other, main.PixelsWide, 0)
  Print "Origin(display " + Unsigned(other.Handle) + ", " + Str(main.PixelsWide) + ", 0), right of the main display: Lasterror " + Str(config.Lasterror)
  config.Complete(CGDisplayConfigQZX.kCGConfigureForAppOnly)
  Print "Complete(kCGConfigureForAppOnly): Lasterror " + Str(config.Lasterror) + ", Handle now " + Str(config.Handle) + "; " + wasAt + " is now " + RectText(other.Bounds)
  ShowEvents
  Dim back As New CGDisplayConfigQZX
  back.Origin(other, wasX, wasY)
  back.Complete(CGDisplayConfigQZX.kCGConfigureForAppOnly)
  Print "and back in a new transaction: Lasterror " + Str(back.Lasterror) + ", " + RectText(other.Bounds)
  ShowEvents
Else
  Print "(nothing to move: the tour moves a second display when there is one and Bounds can tell where it was)"
  config.Complete(CGDisplayConfigQZX.kCGConfigureForAppOnly)
  Print "Complete(kCGConfigureForAppOnly): Lasterror " + Str(config.Lasterror) + ", Handle now " + Str(config.Handle)
  ShowEvents
End If
config.Complete(CGDisplayConfigQZX.kCGConfigureForAppOnly)
Print "a second Complete: Lasterror " + Str(config.Lasterror) + " (kCGErrorIllegalArgument: the transaction is closed)"
Dim cancelled As New CGDisplayConfigQZX
Dim exactly As Boolean
cancelled.Mode(main, main.BestModeForParameters(32, 1000, 700, exactly))
Print "a new transaction, Mode(main, the best mode for 1000x700): Lasterror " + Str(cancelled.Lasterror)
cancelled.Cancel
Print "a transaction cancelled: Lasterror " + Str(cancelled.Lasterror) + ", Handle now " + Str(cancelled.Handle) + ", main display still " + SizeText(main)
ShowEvents
Dim dropped As New CGDisplayConfigQZX
dropped.Origin(main, 0, 0)
dropped = Nil
Print "a transaction dropped while open is cancelled too"
ShowEvents
watcher = Nil
Print ""

' ---- 12. Exceptions, caught by class ----
' The plug-in raises NilObjectException for a nil argument it cannot do without, and
' PlatformNotSupportedException for a system function the release lacks (section 9).
Print "-- Exceptions --"
Try
  Dim nothing As Variant = main.CreateImageForRect(Nil)
  Print "no exception?"
Catch e As NilObjectException
  Print "CreateImageForRect(Nil): caught NilObjectException: " + e.Message
End Try
Try
  Call main.SetDisplayTransferByTable(256, r, Nil, b)
Catch e As NilObjectException
  Print "SetDisplayTransferByTable without its green block: caught NilObjectException: " + e.Message
End Try
Print ""
Print "== end of the tour: examples/README.md has every member, examples/list.bas lists the displays =="

' A tour of DisplayServicesQZX on the simulated Mac: the displays, their modes, gamma, a
' screenshot, a configuration change with its events, and an exception caught by class.
' scripts/demo builds what it needs and runs it; by hand, from the project root with out/
' present: build/tools/plughost/plughost examples/tour.bas (plughost --members CLASS lists a
' class's members, examples/README.md has them all).
' Every section runs on every release; where a release lacks something (mode objects and
' screen images come with 10.6) the tour says so plainly.

Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay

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

Function RectText(r As CGRectQZX) As String
  If r = Nil Then Return "(no CGRectQZX)"
  Return "(" + Str(r.X) + ", " + Str(r.Y) + ", " + Str(r.Width) + ", " + Str(r.Height) + ")"
End Function

' The value under `key` of a Dictionary as text, "-" when the key is missing.
Function Entry(dict As Dictionary, key As String) As String
  If dict = Nil Then Return "-"
  If Not dict.HasKey(key) Then Return "-"
  Return Str(dict.Value(key))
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

Sub OnReconfig(sender As CGDisplayReconfigurationEventQZX, displayID As Integer, flags As Integer)
  Print "  event: display " + Unsigned(displayID) + " flags &h" + Hex(flags) + FlagNames(flags)
End Sub

Print "== DisplayServicesQZX tour on Mac OS X " + Simulator.SystemVersion + " =="
Print ""

' ---- 1. The displays ----
Print "-- Displays (online; the main display comes first among the active ones) --"
Dim online() As CGDisplayQZX = CGDisplayQZX.GetOnlineDisplayList
Print Pad("ID", 11) + Pad("main", 4) + Pad("built-in", 8) + Pad("active", 6) + Pad("bounds", 26) + Pad("points", 11) + Pad("vendor", 6) + Pad("model", 6) + "serial"
For Each d As CGDisplayQZX In online
  Print Pad(Unsigned(d.Handle), 11) + Pad(YesNo(d.IsMain), 4) + Pad(YesNo(d.IsBuiltin), 8) + Pad(YesNo(d.IsActive), 6) + Pad(RectText(d.Bounds), 26) + Pad(Str(d.PixelsWide) + "x" + Str(d.PixelsHigh), 11) + Pad(Str(d.VendorNumber), 6) + Pad(Str(d.ModelNumber), 6) + Unsigned(d.SerialNumber)
Next
Dim active() As CGDisplayQZX = CGDisplayQZX.GetActiveDisplayList
Print Str(UBound(online) + 1) + " online, " + Str(UBound(active) + 1) + " active; main display " + Str(main.Handle)
For Each d As CGDisplayQZX In online
  If d.IsInHWMirrorSet And d.MirrorsDisplay.Handle <> 0 Then Print "mirroring: display " + Unsigned(d.Handle) + " mirrors " + Unsigned(d.MirrorsDisplay.Handle)
  If d.IsAsleep Then Print "asleep: display " + Unsigned(d.Handle)
Next
Print "physical size of the main display: " + Str(main.ScreenSizeWidth) + " x " + Str(main.ScreenSizeHeight) + " mm, rotation " + Str(main.Rotation)
Print ""

' ---- 2. Modes as dictionaries (every release) and as objects (10.6 on) ----
' A mode dictionary is read with the class's key constants; the mode objects list the same
' modes with their sizes in points and in pixels.
Print "-- Modes --"
For Each d As CGDisplayQZX In active
  Dim mode As Dictionary = d.CurrentMode
  Print "display " + Unsigned(d.Handle) + ": current mode " + Str(mode.Value(CGDisplayQZX.kCGDisplayWidth)) + "x" + Str(mode.Value(CGDisplayQZX.kCGDisplayHeight)) + " at " + Str(mode.Value(CGDisplayQZX.kCGDisplayRefreshRate)) + " Hz, " + Str(mode.Value(CGDisplayQZX.kCGDisplayBitsPerPixel)) + " bits, " + Str(mode.Value(CGDisplayQZX.kCGDisplayBytesPerRow)) + " bytes a row"
  Dim available() As Dictionary = d.AvailableModes
  Dim sizes As String = ""
  For Each m As Dictionary In available
    If sizes <> "" Then sizes = sizes + ", "
    sizes = sizes + Str(m.Value(CGDisplayQZX.kCGDisplayWidth)) + "x" + Str(m.Value(CGDisplayQZX.kCGDisplayHeight))
    If m.HasKey(CGDisplayQZX.kCGDisplayModeIsTelevisionOutput) Then sizes = sizes + " (TV)"
  Next
  Print "  " + Str(UBound(available) + 1) + " mode dictionaries: " + sizes
  Dim exact As Boolean
  Dim best As Dictionary = d.BestModeForParameters(32, 1000, 700, exact)
  Print "  best mode for 1000x700: " + Str(best.Value(CGDisplayQZX.kCGDisplayWidth)) + "x" + Str(best.Value(CGDisplayQZX.kCGDisplayHeight)) + ", exact " + Str(exact)
  best = d.BestModeForParametersAndRefreshRate(32, 1024, 768, 75, exact)
  Print "  best mode for 1024x768 at 75 Hz: " + Str(best.Value(CGDisplayQZX.kCGDisplayWidth)) + "x" + Str(best.Value(CGDisplayQZX.kCGDisplayHeight)) + " at " + Str(best.Value(CGDisplayQZX.kCGDisplayRefreshRate)) + " Hz, exact " + Str(exact)
  Dim modes() As CGDisplayModeQZX = d.AllDisplayModes
  If UBound(modes) < 0 Then
    Print "  no mode objects on Mac OS X " + Simulator.SystemVersion + " (they come with 10.6)"
  Else
    Print "  " + Str(UBound(modes) + 1) + " mode objects:"
  End If
  For Each m As CGDisplayModeQZX In modes
    Print "    " + Str(m.Width) + "x" + Str(m.Height) + " points, " + Str(m.PixelWidth) + "x" + Str(m.PixelHeight) + " pixels, " + Str(m.RefreshRate) + " Hz"
  Next
Next
Print ""

' ---- 2a. The information dictionary: names and sizes ----
Print "-- Info: what each online display says about itself --"
Print Pad("ID", 11) + Pad("name", 10) + Pad("size (mm)", 10) + Pad("made", 8) + Pad("serial", 11) + "entries"
For Each d As CGDisplayQZX In online
  Dim info As Dictionary = d.Info
  Dim names As Dictionary
  If info <> Nil Then
    If info.HasKey("DisplayProductName") Then names = info.Value("DisplayProductName")
    Print Pad(Unsigned(d.Handle), 11) + Pad(Entry(names, "en_US"), 10) + Pad(Entry(info, "DisplayHorizontalImageSize") + "x" + Entry(info, "DisplayVerticalImageSize"), 10) + Pad(Entry(info, "DisplayYearManufacture") + "/" + Entry(info, "DisplayWeekManufacture"), 8) + Pad(Entry(info, "DisplaySerialString"), 11) + Str(info.Count)
  Else
    Print Pad(Unsigned(d.Handle), 11) + "no information dictionary"
  End If
Next
Print ""

' ---- 2b. Mode objects: points and pixels ----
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
    Print "points and pixels agree: the pixel sizes come with 10.8, and only in a built application"
  End If
  Dim switchTo As CGDisplayModeQZX
  For Each m As CGDisplayModeQZX In main.AllDisplayModes
    If switchTo = Nil And m.Width = 1280 Then switchTo = m
  Next
  If switchTo <> Nil Then
    Print "SetDisplayMode to " + Str(switchTo.Width) + "x" + Str(switchTo.Height) + " points: " + Str(main.SetDisplayMode(switchTo)) + ", now " + Str(main.PixelsWide) + " points wide"
    Print "and back: " + Str(main.SetDisplayMode(current)) + ", now " + Str(main.PixelsWide) + " points wide"
  End If
  Print "SetDisplayMode(Nil) gives the system's error: " + Str(main.SetDisplayMode(Nil))
End If
Print ""

' ---- 2c. A mode written in host code ----
' A host Dictionary becomes a CFDictionary on its way to the system: Integers as 32-bit
' numbers, Int64 as 64-bit ones, text as CFStrings; the system finds the mode by its fields.
Print "-- A mode Dictionary written by hand --"
Try
  Dim second As CGDisplayQZX = active(1)
  Dim wasMode As Dictionary = second.CurrentMode
  Dim byHand As New Dictionary
  byHand.Value("Width") = 1280
  Dim tall As Int64 = 720
  byHand.Value("Height") = tall
  byHand.Value("BitsPerPixel") = 32
  byHand.Value("Comment") = "written by hand"
  Print "SwitchToMode {Width 1280, Height 720, BitsPerPixel 32}: " + Str(second.SwitchToMode(byHand)) + ", now " + Str(second.PixelsWide) + "x" + Str(second.PixelsHigh)
  Print "and back: " + Str(second.SwitchToMode(wasMode)) + ", now " + Str(second.PixelsWide) + "x" + Str(second.PixelsHigh)
Catch e As RuntimeException
End Try
Print ""

' ---- 3. Gamma ----
' GetDisplayTransferFormula puts a new formula object in its byref variable; the object held
' before stays as it was, so it can restore the display afterwards.
Print "-- Gamma of the main display --"
Dim saved As CGDisplayTransferFormulaQZX
Print "GetDisplayTransferFormula: " + Str(main.GetDisplayTransferFormula(saved))
Print "  red " + Str(saved.RedMin) + " .. " + Str(saved.RedMax) + " gamma " + Str(saved.RedGamma) + ", green gamma " + Str(saved.GreenGamma) + ", blue gamma " + Str(saved.BlueGamma)
Dim f As New CGDisplayTransferFormulaQZX
f.RedMin = saved.RedMin
f.RedMax = saved.RedMax
f.GreenMin = saved.GreenMin
f.GreenMax = saved.GreenMax
f.BlueMin = saved.BlueMin
f.BlueMax = saved.BlueMax
f.RedGamma = 2.2
f.GreenGamma = 2.2
f.BlueGamma = 2.2
Print "SetDisplayTransferFormula with gamma 2.2: " + Str(main.SetDisplayTransferFormula(f))
Dim now As CGDisplayTransferFormulaQZX
Call main.GetDisplayTransferFormula(now)
Print "  read back: gamma " + Str(now.RedGamma) + " (the system keeps 32-bit floats)"
Print "  the system's formula: " + Simulator.GammaFormula(main.Handle)
Dim r As New MemoryBlock(4 * 1024)
Dim g As New MemoryBlock(4 * 1024)
Dim b As New MemoryBlock(4 * 1024)
Dim samples As Integer
Call main.GetDisplayTransferByTable(1024, r, g, b, samples)
Print "  as a table: " + Str(samples) + " samples a channel, the middle one " + Str(r.SingleValue(4 * (samples \ 2)))
Print "SetDisplayTransferFormula with the saved formula: " + Str(main.SetDisplayTransferFormula(saved))
Call main.GetDisplayTransferFormula(now)
Print "  restored: gamma " + Str(now.RedGamma) + "; the system's formula: " + Simulator.GammaFormula(main.Handle)
Try
  Call main.SetDisplayTransferByTable(256, r, Nil, b)
Catch e As NilObjectException
  Print "a table without its green block: " + e.Message
End Try
Print ""

' ---- 4. Reconfiguration events while a display switches mode ----
' An event object raises DisplayReconfiguration for every change while it lives: first a begin
' notification for each online display, then the changed displays with their flags.
Print "-- Events: the Studio display switches to another mode and back --"
Dim watcher As New CGDisplayReconfigurationEventQZX
AddHandler watcher.DisplayReconfiguration, AddressOf OnReconfig
Dim studio As CGDisplayQZX = active(1)
Dim before As CGDisplayModeQZX = studio.DisplayMode
If before <> Nil Then
  Dim other As CGDisplayModeQZX
  For Each m As CGDisplayModeQZX In studio.AllDisplayModes
    If other = Nil And m.Width <> before.Width Then other = m
  Next
  Print "SetDisplayMode " + Str(other.Width) + "x" + Str(other.Height) + ":"
  Print "  result " + Str(studio.SetDisplayMode(other)) + ", now " + Str(studio.PixelsWide) + "x" + Str(studio.PixelsHigh)
  Print "SetDisplayMode back to " + Str(before.Width) + "x" + Str(before.Height) + ":"
  Print "  result " + Str(studio.SetDisplayMode(before)) + ", now " + Str(studio.PixelsWide) + "x" + Str(studio.PixelsHigh)
Else
  ' Before 10.6 there are no mode objects: switch with a mode dictionary instead.
  Dim exactly As Boolean
  Dim original As Dictionary = studio.CurrentMode
  Dim smaller As Dictionary = studio.BestModeForParameters(32, 1920, 1080, exactly)
  Print "SwitchToMode 1920x1080 (no mode objects on Mac OS X " + Simulator.SystemVersion + "):"
  Print "  result " + Str(studio.SwitchToMode(smaller)) + ", now " + Str(studio.PixelsWide) + "x" + Str(studio.PixelsHigh)
  Print "SwitchToMode back:"
  Print "  result " + Str(studio.SwitchToMode(original)) + ", now " + Str(studio.PixelsWide) + "x" + Str(studio.PixelsHigh)
End If
Print ""

' ---- 5. A screenshot through the sibling CGImageQZX ----
Print "-- Screenshot --"
Try
  Dim img As CGImageQZX = main.CreateImage
  If img = Nil Then
    Print "CreateImage gave Nil"
  Else
    Print "main display image: " + Str(img.Width) + "x" + Str(img.Height) + " pixels, " + Str(img.BitsPerPixel) + " bits per pixel"
    Print "written to out/main.png: " + Str(img.WritePNG("out/main.png"))
  End If
Catch e As PlatformNotSupportedException
  Print "caught PlatformNotSupportedException: " + e.Message
End Try
Print ""

' ---- 6. A configuration transaction, with the events it raises ----
' The changes wait in the transaction until Complete applies them all at once; each step
' leaves the system's answer in Lasterror, and a refused change does not end the transaction.
Print "-- Configuration: move the Studio display to the right of the main display --"
Print "before: " + RectText(studio.Bounds)
Dim config As New CGDisplayConfigQZX
Print "begun: Lasterror " + Str(config.Lasterror) + ", open " + YesNo(config.Handle <> 0)
config.Origin(studio, 1440, 0)
Print "Origin(Studio, 1440, 0): Lasterror " + Str(config.Lasterror)
config.StereoOperation(main, True, False)
Print "StereoOperation(main, True, False): Lasterror " + Str(config.Lasterror) + ", refused, still open " + YesNo(config.Handle <> 0)
Print "Complete for this program only:"
config.Complete(CGDisplayConfigQZX.kCGConfigureForAppOnly)
Print "  Lasterror " + Str(config.Lasterror) + ", Handle now " + Str(config.Handle) + ", commit level recorded by the system " + Str(Simulator.ConfigurationLevel)
Print "after: " + RectText(studio.Bounds)
config.Complete(CGDisplayConfigQZX.kCGConfigureForAppOnly)
Print "a second Complete: Lasterror " + Str(config.Lasterror) + " (the transaction is closed)"
Dim dropped As New CGDisplayConfigQZX
dropped.Origin(studio, 0, 900)
dropped = Nil
Print "a transaction dropped while open is cancelled: no event, the Studio display stays at " + RectText(studio.Bounds)
watcher = Nil
Print ""

' ---- 7. An exception caught by class ----
Print "-- Exceptions --"
Try
  Dim nothing As CGImageQZX = main.CreateImageForRect(Nil)
  Print "no exception?"
Catch e As NilObjectException
  Print "caught NilObjectException: " + e.Message
End Try
Print ""
Print "live objects now: " + Str(Simulator.LiveHostObjects) + " host objects and strings (the tour's variables), " + Str(Simulator.LiveCFObjects) + " CF objects (the simulated system's own included)"

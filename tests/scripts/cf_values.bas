' Values the system hands over, as host code reads them: the information dictionary and the
' mode dictionaries become host Dictionaries whose values keep their kinds (32-bit numbers as
' Integer, doubles as Double, booleans as Boolean, names as String, the EDID bytes as a
' String, the localized names as a nested Dictionary), and a mode read back switches to.

Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay
Dim startCF As Integer = Simulator.LiveCFObjects
ReadValues
Assert Simulator.LiveCFObjects = startCF, "CF objects left: " + Str(Simulator.LiveCFObjects - startCF)

Sub ReadValues()
  ' ---- The information dictionary ----
  Dim info As Dictionary = main.Info
  Assert VarType(info.Value("DisplayVendorID")) = 2 And info.Value("DisplayVendorID") = 1552
  Assert VarType(info.Value("DisplayProductID")) = 2 And info.Value("DisplayProductID") = 41001
  Assert VarType(info.Value("DisplaySerialString")) = 8
  Assert VarType(info.Value("IODisplayHasBacklight")) = 11
  Assert VarType(info.Value("IODisplayEDID")) = 8, "EDID bytes"
  ' Bytes without an encoding: Len counts them as LenB does.
  Dim edid As String = info.Value("IODisplayEDID")
  Assert Len(edid) = 128 And LenB(edid) = 128, Str(Len(edid)) + " " + Str(LenB(edid))
  Dim names As Dictionary = info.Value("DisplayProductName")
  Assert names IsA Dictionary
  Assert names.Value("en_US") = "Color LCD", names.Value("en_US")

  ' ---- Mode dictionaries ----
  Dim mode As Dictionary = main.CurrentMode
  Assert VarType(mode.Value("Width")) = 2 And mode.Value("Width") = 1440
  Assert VarType(mode.Value("Height")) = 2 And mode.Value("Height") = 900
  Assert VarType(mode.Value("RefreshRate")) = 5
  Assert VarType(mode.Value("UsableForDesktopGUI")) = 11 And mode.Value("UsableForDesktopGUI")
  Dim modes() As Dictionary = main.AvailableModes
  Assert UBound(modes) >= 1, "several modes"
  For Each m As Dictionary In modes
    Assert VarType(m.Value("Width")) = 2 And VarType(m.Value("BitsPerPixel")) = 2
  Next

  ' A nil string the plug-in gives back reads as "".
  Dim encoding As String = (New CGDisplayModeQZX).PixelEncoding
  Assert encoding = "" And Len(encoding) = 0
  Assert (New CGDisplayModeQZX).PixelEncoding = ""

  ' ---- Back to the system ----
  Assert main.SwitchToMode(mode) = 0
  Assert main.PixelsWide = 1440 And main.PixelsHigh = 900
End Sub

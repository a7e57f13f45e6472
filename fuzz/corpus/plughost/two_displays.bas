' Run with --displays two_displays.json: the plug-in sees the layout of that file.
Dim active() As CGDisplayQZX = CGDisplayQZX.GetActiveDisplayList
Assert UBound(active) = 1
Assert active(0).Handle = 7 And active(0).IsMain And active(0).PixelsWide = 800
Assert active(1).Handle = 8 And active(1).PixelsWide = 1024 And active(1).VendorNumber = 4
Dim at() As CGDisplayQZX = CGDisplayQZX.GetDisplaysWithPoint(900, 10)
Assert UBound(at) = 0 And at(0).Handle = 8

// The toolkit glue both programs use to let a library view draw into a Qt widget: the X11
// display Qt runs on and a widget's native window as the library's window handle. Without an
// X11 display (the off-screen platform of batch runs and tests) there is no window to draw into,
// and the callers draw into an EGL pbuffer instead.
#pragma once

class QWidget;
struct PZWindowHandle;

// Qt's X11 display while the application runs on the xcb platform; null elsewhere.
void* GetQtX11Display();
// The widget's native window as the library's window handle (display and window; the callbacks
// are left as they are); false without an X11 display or widget.
bool MakeWindowHandle(QWidget* widget, PZWindowHandle& handle);

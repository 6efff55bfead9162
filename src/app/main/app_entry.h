#pragma once

class QApplication;
class KeloApp;

// App's entry point: applies the application-wide look and creates the root, which starts
// connecting at once. The host owns the returned window.
KeloApp *createTindraRoot(QApplication &app);

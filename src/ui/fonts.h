#pragma once

// Registers the bundled Cabin and Cabin Condensed files and makes Cabin the application's
// default font. Call once after the QGuiApplication exists (the app at start-up, QML test
// runners in their setup); later calls do nothing. A file that cannot be loaded is logged
// and skipped, the system's fonts stand in for it. Returns whether every file loaded.
bool loadApplicationFonts();

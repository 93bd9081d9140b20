#pragma once

// The windows are designed in "MS Sans Serif", which Linux lacks: have Qt draw them in Liberation
// Sans (the same metrics as Arial) or, failing that, DejaVu Sans. Call once after QApplication.
void SubstituteWindowsFonts();

#pragma once

// Makes ready what every window of the program needs, once, after QApplication is made: the
// pictures compiled into the program, its icon, how its link labels present themselves to screen
// readers, and the fonts its windows are designed in. Those windows are designed in
// "MS Sans Serif", which Linux lacks: Qt draws them in Liberation Sans (the same metrics as Arial)
// or, failing that, DejaVu Sans.
void SetUpProgram();

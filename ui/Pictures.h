#pragma once

#include <QIcon>

// The program's own pictures, from the resources compiled into it. They are read as PNG by name:
// asking Qt to recognise a picture's format makes it load every image-format plug-in it has first,
// a cost paid at every start for pictures whose format is known.
QIcon ProgramIcon();
// The generate button's key, with its own greyed picture for the disabled button.
QIcon GenerateIcon();

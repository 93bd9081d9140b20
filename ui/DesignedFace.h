#pragma once

#include <QFont>
#include <QStringList>

// The windows are designed in "MS Sans Serif", which Linux lacks: Qt draws them in Liberation Sans
// (the same metrics as Arial) or, failing that, DejaVu Sans. Here alone, and in the header, so that
// the start-up benchmark's yardsticks resolve the face as the program does without linking it.
inline void SubstituteDesignedFace()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

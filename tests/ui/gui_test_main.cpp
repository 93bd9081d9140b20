#include "ProgramSetup.h"

#include <QApplication>

#include <gtest/gtest.h>

// Widgets need a QApplication. Listing the tests (ctest's discovery) runs this too, so it must
// work without a display: with no platform chosen, the offscreen one is used.
int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetUpProgram();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

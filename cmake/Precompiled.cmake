# Qt's headers (and GoogleTest's) are most of what a file of ours compiles.
# Each target parses them once, into a precompiled header, instead of once
# per file; the test programs of one kind share one. Configure with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to build without.

set(KOLVEN_PRECOMPILED_CORE
  <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QLocale>
  <QString> <QStringList> <QStringEncoder>
  <algorithm> <chrono> <functional> <memory> <optional> <vector>)
set(KOLVEN_PRECOMPILED_WIDGETS ${KOLVEN_PRECOMPILED_CORE}
  <QApplication> <QLabel> <QPlainTextEdit> <QPushButton> <QWidget>)

# kolven_precompile(TARGET core|widgets|gtest|qtest): TARGET's own
# precompiled header, of Qt Core or Qt Widgets, with GoogleTest or QTest
# for the tests.
function(kolven_precompile target kind)
  if(kind STREQUAL "widgets" OR kind STREQUAL "qtest")
    set(headers ${KOLVEN_PRECOMPILED_WIDGETS})
  else()
    set(headers ${KOLVEN_PRECOMPILED_CORE})
  endif()
  if(kind STREQUAL "gtest")
    list(APPEND headers <gtest/gtest.h> <QTemporaryDir>)
  elseif(kind STREQUAL "qtest")
    list(APPEND headers <QTest> <QTemporaryDir>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# kolven_precompile_like(TARGET FIRST): TARGET uses FIRST's precompiled
# header; both must be compiled with the same options and definitions.
function(kolven_precompile_like target first)
  target_precompile_headers(${target} REUSE_FROM ${first})
endfunction()

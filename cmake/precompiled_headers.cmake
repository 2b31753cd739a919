# SPDX-License-Identifier: GPL-3.0-or-later
# Precompiled headers: the Qt and standard headers most of the windows include, built
# once per target instead of once per file. CLAVENOTE_PCH=OFF builds without them.
option(CLAVENOTE_PCH "Precompile the common Qt headers" ON)

set(CLAVENOTE_PCH_HEADERS
  <QAction> <QApplication> <QCloseEvent> <QDialog> <QDir> <QEvent> <QFileInfo> <QFrame>
  <QHBoxLayout> <QLabel> <QMdiArea> <QMdiSubWindow> <QPainter> <QPointer> <QPushButton>
  <QString> <QStringList> <QTimer> <QVBoxLayout> <QWidget>
  <algorithm> <functional> <memory> <string> <vector>)

if(CLAVENOTE_PCH)
  # Lets ccache cache the files that use the precompiled header (with its
  # sloppiness set to pch_defines,time_macros; tools/build.sh does).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(CLAVENOTE_PCH_OPTIONS -fpch-preprocess)
  endif()
  target_compile_options(clavenote_objects PRIVATE ${CLAVENOTE_PCH_OPTIONS})
  target_precompile_headers(clavenote_objects PRIVATE ${CLAVENOTE_PCH_HEADERS})
endif()

# The window tests share one precompiled header with the test framework in it: the
# first test program makes it, the others reuse it.
function(clavenote_test_pch target)
  if(NOT CLAVENOTE_PCH)
    return()
  endif()
  target_compile_options(${target} PRIVATE ${CLAVENOTE_PCH_OPTIONS})
  get_property(owner GLOBAL PROPERTY CLAVENOTE_TEST_PCH_OWNER)
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE <QtTest> ${CLAVENOTE_PCH_HEADERS})
    set_property(GLOBAL PROPERTY CLAVENOTE_TEST_PCH_OWNER ${target})
  endif()
endfunction()

#pragma once

// What screen readers are told of the main window: that it is the
// program's frame, and only the controls it shows. The hidden sorted list
// only orders the view's lines and is never offered to them.
namespace accessibility {

// Makes the main window, class KOLVEN, known to the accessibility tools
// this way. Safe to call more than once.
void describeMainWindow();

} // namespace accessibility

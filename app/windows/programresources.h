#pragma once

class QApplication;

// Makes Qt's own texts (message-box buttons, the file dialog, the text box's
// menu) Japanese like the rest of the program, whatever the system's
// language, and gives every window the program's icon from its resources.
// Without Qt's Japanese translation installed, Qt's texts stay English.
void installProgramResources(QApplication &app);

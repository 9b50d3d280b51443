// The graphic editor's panes for the tests' frame (windows_program.h), registered as the
// start-up registers them.
#pragma once

void RegisterPaneClasses();

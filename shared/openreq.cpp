/*
 * Gives the open dialog's request buffers their storage, zeroed at program start.
 */
#include "opendlg.h"

char szDlgCaption[DLGCAPTION_SIZE];
char szFileSpec[FILESPEC_SIZE];
char szDefExt[DEFEXT_SIZE];
char szFileName[FILENAME_SIZE];
char szFileDir[FILEDIR_BUFFER];
char szOpenPath[OPENPATH_SIZE];
BOOL16 bSaveMode;

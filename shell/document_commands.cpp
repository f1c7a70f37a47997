#include "shell/document_commands.h"

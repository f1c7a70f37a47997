#pragma once
// The board pane's pointer for each tool, so that the tool in use shows
// where the user looks: a small cross at the hot spot and the tool's sign
// beside it. The brush keeps the ordinary arrow.
#include <QCursor>

#include "panes/selections.h"

QCursor tool_cursor(Tool tool);

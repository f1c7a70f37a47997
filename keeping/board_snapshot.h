#pragma once
// The board set's file bytes as they are now, taken on the window's thread
// for the recovery copy that a worker writes.
#include <QByteArray>
#include <vector>

#include "board/board_set.h"

QByteArray board_set_snapshot(const std::vector<Board>& boards);

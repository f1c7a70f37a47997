#pragma once
// A board pane of its own for a test: a fresh document and choices, the
// bricks loaded, the pane shown at 100% in the size the window gives it (the
// grid and the strip below it), the scripted backend answering, and the
// mouse by cell (tests/mouse_support.h).
#include <QTest>
#include <memory>

#include <gtest/gtest.h>

#include "tests/mouse_support.h"

#include "document/board_document.h"
#include "drawing/board_drawing.h"
#include "drawing/brick_images.h"
#include "panes/board_pane.h"
#include "pane_tools/selections.h"
#include "pane_tools/tool_box.h"
#include "platform/scripted_platform.h"

class BoardPaneFixture : public ::testing::Test, public BoardPaneMouse {
 protected:
  platform::ScriptedBackend ui;
  platform::ScriptedBackend::Scope scope{ui};
  Document doc;
  BrickImages images;
  Selections selections;
  ToolBox tools{doc, selections};
  std::unique_ptr<BoardPane> pane;

  void SetUp() override {
    images.load_bricks();
    pane = std::make_unique<BoardPane>(doc, images, selections, tools, make_board_image);
    use_zoom(4);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
  }

  // The pane's image and size at zoom z, as the window lays it out.
  void use_zoom(int z) {
    selections.zoom = static_cast<std::uint8_t>(z);
    ASSERT_TRUE(pane->set_zoom(z));
    pane->setFixedSize(36 * z, 28 * z + 28);
  }

  QWidget* mouse_pane() override { return pane.get(); }
  int mouse_zoom() override { return selections.zoom; }
};

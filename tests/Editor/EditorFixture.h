// A clean editor for each test: an empty history recording, no selection, an empty game space.
#pragma once

#include "Core/Engine.h"
#include "Core/ObjectMgr.h"
#include "Editor/CommandHistory.h"
#include "Editor/LevelEditor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

class EditorFixture : public testing::Test {
protected:
    EditorFixture() { _reset(); }
    ~EditorFixture() override { _reset(); }

    Space& game() { return Engine::get_instance().m_gameSpace; }
    ObjectMgr& objects() { return *game().get_object_mgr(); }
    CommandHistory& history() { return CommandHistory::get_instance(); }
    LevelEditor& editor() { return LevelEditor::get_instance(); }

    LogCapture m_log;

private:
    void _reset() {
        CommandHistory::get_instance().clear();
        CommandHistory::get_instance().set_recording(true);
        LevelEditor::get_instance().clear_selection();
        Engine::get_instance().m_gameSpace.shutdown();
    }
};

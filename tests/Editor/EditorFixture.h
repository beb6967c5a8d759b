// A clean editor for each test: an empty history recording, no selection, an empty game space, and the
// cameras, with the current one put back where it stood.
#pragma once

#include "App/Engine.h"
#include "Core/ObjectMgr.h"
#include "Editor/Commands/CommandHistory.h"
#include "Editor/LevelEditor.h"
#include "Graphics/Camera.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

class EditorFixture : public testing::Test {
protected:
    EditorFixture() {
        _reset();
        Engine::create_cameras();
        Camera::set_current(0);
        m_cameraStart = Camera::get_current()->get_pos();
    }
    ~EditorFixture() override {
        Camera::get_current()->set_pos(m_cameraStart);
        _reset();
    }

    Space& game() { return Engine::get_instance().m_gameSpace; }
    ObjectMgr& objects() { return *game().get_object_mgr(); }
    CommandHistory& history() { return CommandHistory::get_instance(); }
    LevelEditor& editor() { return LevelEditor::get_instance(); }

    LogCapture m_log;

private:
    glm::vec3 m_cameraStart{0.0f};

    void _reset() {
        CommandHistory::get_instance().clear();
        CommandHistory::get_instance().set_recording(true);
        LevelEditor::get_instance().clear_selection();
        Engine::get_instance().m_gameSpace.shutdown();
    }
};

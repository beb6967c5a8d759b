// Points the level managers at a private copy of tests/fixtures/Data for one test, and back after it.
#pragma once

#include "Core/LevelMgr.h"
#include "TestSupport.h"

#include <filesystem>
#include <string>

class FixtureData {
public:
    FixtureData() {
        std::filesystem::copy("tests/fixtures/Data", m_folder.path(),
                              std::filesystem::copy_options::recursive);
        LevelMgr::set_data_folder(m_folder.path().string());
    }
    ~FixtureData() { LevelMgr::set_data_folder("Data"); }

    std::filesystem::path level(const std::string& name) const {
        return m_folder.path() / "Levels" / (name + ".json");
    }
    std::filesystem::path archetype(const std::string& name) const {
        return m_folder.path() / "Archetypes" / (name + ".json");
    }
    const std::filesystem::path& root() const { return m_folder.path(); }

private:
    TempFolder m_folder;
};

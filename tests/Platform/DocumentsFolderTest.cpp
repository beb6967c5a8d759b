// Where the documents folder comes from: XDG_DOCUMENTS_DIR first, then HOME, and an empty answer (never a
// crash) when neither is set or either is empty.
#include "Platform/DocumentsFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or, for nullopt, unsets) a variable for the test's lifetime.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        apply(value);
    }
    ~ScopedEnv() { apply(m_old); }

private:
    void apply(const std::optional<std::string>& value) const {
        if (value) {
            setenv(m_name, value->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(DocumentsFolderTest, TheVariablesDecideInOrder) {
    struct Case {
        const char* name;
        std::optional<std::string> documents;
        std::optional<std::string> home;
        std::string expected;
    };
    const Case cases[] = {
        {"documents variable wins", "/data/docs", "/home/a", "/data/docs"},
        {"home without it", std::nullopt, "/home/a", "/home/a/Documents"},
        {"an empty documents variable counts as unset", "", "/home/a", "/home/a/Documents"},
        {"neither", std::nullopt, std::nullopt, ""},
        {"both empty", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScopedEnv documents("XDG_DOCUMENTS_DIR", c.documents);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(get_documents_folder(), c.expected);
    }
}

// Delegate: an ordered listener list that tolerates being changed while it dispatches. Listeners added during a
// dispatch are called in that same dispatch; removals during a dispatch take effect when the outermost one ends.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

template <class... Args>
class Delegate {
public:
    using Function = std::function<void(Args...)>;

    int add(Function function) {
        m_listeners.push_back({std::make_shared<Function>(std::move(function)), m_nextId});
        return m_nextId++;
    }

    template <class C>
    int add(C* object, void (C::*member)(Args...)) {
        return add([object, member](Args... args) { (object->*member)(std::forward<Args>(args)...); });
    }

    void remove(int id) {
        if (m_depth > 0) {
            m_removed.insert(id);
            return;
        }
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
            if (it->m_id == id) {
                m_listeners.erase(it);
                return;
            }
        }
    }

    // A listener that throws ends the dispatch; the exception reaches the caller with the depth restored.
    void dispatch(Args... args) {
        DepthGuard guard(*this);
        for (size_t i = 0; i < m_listeners.size(); ++i) {
            if (!m_removed.empty() && m_removed.count(m_listeners[i].m_id)) {
                continue;
            }
            // Hold the function itself: the list may grow (and move) while it runs.
            const std::shared_ptr<Function> function = m_listeners[i].m_function;
            (*function)(args...);
        }
    }

    size_t size() const { return m_listeners.size(); }
    bool empty() const { return m_listeners.empty(); }

private:
    struct Entry {
        std::shared_ptr<Function> m_function;
        int m_id = 0;
    };

    struct DepthGuard {
        explicit DepthGuard(Delegate& delegate) : m_delegate(delegate) { ++m_delegate.m_depth; }
        ~DepthGuard() {
            if (--m_delegate.m_depth == 0 && !m_delegate.m_removed.empty()) {
                m_delegate._compact();
            }
        }
        Delegate& m_delegate;
    };

    void _compact() {
        std::erase_if(m_listeners, [this](const Entry& e) { return m_removed.count(e.m_id) > 0; });
        m_removed.clear();
    }

    int m_nextId = 0;
    std::vector<Entry> m_listeners;   // in the order of addition
    std::set<int> m_removed;          // removed while a dispatch ran
    int m_depth = 0;                  // dispatches running now, nested ones included
};

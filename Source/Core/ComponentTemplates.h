// The templates every component derives from: cloning and the per-class type id (BaseComponent), required
// sibling components (DependentComponent), and component groups (DependentComponentGroup, BaseComponentChild).
// Ids come from counters starting at 0 in first-use order, so they are never written to files.
#pragma once

#include "Core/Component.h"
#include "Core/ComponentRegistry.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

int next_component_type_id();
int next_component_group_id();

// Answered by Object: whether it holds a component of this type id, or any member of this group.
bool object_has_component_type(const Object& object, int typeId);
bool object_has_component_group(const Object& object, int groupId);

// Marker base of a group's root class.
class ComponentGroup {
public:
    virtual ~ComponentGroup() = default;
    virtual int get_group_id() const { return -1; }
};

// Cloning and the type id of the concrete class T, on top of Base.
template <class T, class Base>
class _ConcreteComponent : public Base {
public:
    static int static_type_id() {
        static const int id = next_component_type_id();
        return id;
    }

    std::unique_ptr<Component> clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
    std::shared_ptr<Component> clone_shared() const override {
        return std::make_shared<T>(static_cast<const T&>(*this));
    }
    int get_type_id() const override { return static_type_id(); }
    // A class that declares neither inherits Component's empty one, and &T::update names Component's.
    bool has_own_update() const override { return !std::is_same_v<decltype(&T::update), void (Component::*)()>; }
    bool has_own_draw() const override { return !std::is_same_v<decltype(&T::draw), void (Component::*)()>; }
};

template <class T>
class BaseComponent : public _ConcreteComponent<T, Component> {};

template <class D>
concept IsComponentGroup = std::is_base_of_v<ComponentGroup, D>;

template <class... Deps>
class _DependencyChecker {
public:
    static bool check(const Object& object) { return (_has<Deps>(object) && ...); }
    static void get_names(std::vector<std::string>& names) { (names.push_back(_name<Deps>()), ...); }

private:
    template <class D>
    static bool _has(const Object& object) {
        if constexpr (IsComponentGroup<D>) {
            return object_has_component_group(object, D::static_group_id());
        } else {
            return object_has_component_type(object, D::static_type_id());
        }
    }
    template <class D>
    static std::string _name() {
        if constexpr (IsComponentGroup<D>) {
            const auto& groups = get_group_names();
            const auto it = groups.find(D::static_group_id());
            return it == groups.end() ? std::string() : it->second;
        } else {
            return get_type_name(D::static_type_id());
        }
    }
};

template <class T, class... Deps>
class DependentComponent : public BaseComponent<T>, public _DependencyChecker<Deps...> {
public:
    bool check_dependencies(const Object& object) const override {
        return _DependencyChecker<Deps...>::check(object);
    }
    void get_dependency_names(std::vector<std::string>& names) const override {
        _DependencyChecker<Deps...>::get_names(names);
    }
};

template <class G, class... Deps>
class DependentComponentGroup : public DependentComponent<G, Deps...>, public ComponentGroup {
public:
    static int static_group_id() {
        static const int id = next_component_group_id();
        return id;
    }

    int get_group_id() const override { return static_group_id(); }
    int get_type_id() const override { return -1; }   // a root is never stored under its own id
};

template <class T, class G>
class BaseComponentChild : public _ConcreteComponent<T, G> {};

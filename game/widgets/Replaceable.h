#pragma once
// Per-instance replacement of a widget's operations: the storage and the type machinery behind
// Layer::replace (Layer.h explains how scenes and widget classes use it).
//
// An operation is named by a pointer to the member function that first declared it
// (&Layer::onTouchBegan, &ButtonLayer::onTouchAnimation). Only registered operations can be
// replaced: each one has a specialisation of ReplaceableOp, made with the two macros at the end
// of this file, right after the class that declares the operation. A class that overrides an
// operation may register its own name for it as an alias of the first declaration, so that
// &ButtonLayer::onTouchBegan and &Layer::onTouchBegan name the same operation.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class Layer;

namespace replaceable {

// ReplaceableOp<Op>::root is the operation's first declaration; undefined for anything else.
template <auto Op>
struct ReplaceableOp;

template <auto Op>
concept Registered = requires {
    ReplaceableOp<Op>::root;
};

// The key of an operation: one address per first declaration.
template <auto Root>
struct Key {
    static inline const char id = 0;
};

// The member function pointer type of the operation's first declaration.
template <auto Op>
using RootType = std::remove_cv_t<decltype(ReplaceableOp<Op>::root)>;

template <auto Op>
const void* keyOf() {
    return &Key<ReplaceableOp<Op>::root>::id;
}

// The pieces of a member function pointer type.
template <class M>
struct MemberFn;
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...)> {
    using Result = R;
    using Class = C;
    template <class Self>
    using Replacement = std::function<R(Self&, A...)>;
};

// The first parameter of a callable that has exactly one call operator (a lambda that is not
// generic, a function pointer); void otherwise.
template <class F>
struct FirstParamOfCall {
    using type = void;
};
template <class R, class G, class P0, class... P>
struct FirstParamOfCall<R (G::*)(P0, P...) const> {
    using type = P0;
};
template <class R, class G, class P0, class... P>
struct FirstParamOfCall<R (G::*)(P0, P...)> {
    using type = P0;
};
template <class F, class = void>
struct FirstParam {
    using type = void;
};
template <class F>
struct FirstParam<F, std::void_t<decltype(&F::operator())>> : FirstParamOfCall<decltype(&F::operator())> {};
template <class R, class P0, class... P>
struct FirstParam<R (*)(P0, P...), void> {
    using type = P0;
};

// The type the replacement takes as its `self`: the class named by its first parameter when that
// is the operation's class or one derived from it, else the operation's class.
template <class F, class C>
using SelfOf = std::conditional_t<std::is_base_of_v<C, std::remove_cvref_t<typename FirstParam<F>::type>>,
                                  std::remove_cvref_t<typename FirstParam<F>::type>, C>;

struct EntryBase {
    virtual ~EntryBase() = default;
    const void* key = nullptr;
    bool running = false;  // the replacement is being called on its instance
};

template <class R, class... A>
struct Entry : EntryBase {
    std::function<R(Layer&, A...)> fn;
};

// The replacements of one instance; made on the first replace, so an instance without any costs
// one null pointer.
class Table {
  public:
    std::shared_ptr<EntryBase> find(const void* key) const {
        for (const auto& e : entries_)
            if (e->key == key) return e;
        return nullptr;
    }
    void set(std::shared_ptr<EntryBase> entry) {
        for (auto& e : entries_)
            if (e->key == entry->key) {
                e = std::move(entry);  // a call under way keeps the old one alive
                return;
            }
        entries_.push_back(std::move(entry));
    }
    bool erase(const void* key) {
        return std::erase_if(entries_, [key](const auto& e) { return e->key == key; }) > 0;
    }
    bool empty() const { return entries_.empty(); }

  private:
    std::vector<std::shared_ptr<EntryBase>> entries_;
};

// What a class version of an operation gets when it asks for the replacement: empty when there is
// none or it is the one running; else calling it runs the replacement (marked as running, so that
// the class versions it calls on its instance are the class behaviour) and returns its result.
template <class R, class... A>
class Call {
  public:
    Call() = default;
    Call(std::shared_ptr<Entry<R, A...>> entry, Layer* self) : entry_(std::move(entry)), self_(self) {}
    explicit operator bool() const { return entry_ != nullptr; }
    R operator()(A... args) const {
        struct Running {
            EntryBase& e;
            explicit Running(EntryBase& entry) : e(entry) { e.running = true; }
            ~Running() { e.running = false; }
        } running(*entry_);
        auto keep = entry_;  // the replacement may replace itself while it runs
        return keep->fn(*self_, std::forward<A>(args)...);
    }

  private:
    std::shared_ptr<Entry<R, A...>> entry_;
    Layer* self_ = nullptr;
};

template <class M>
struct CallOf;
template <class R, class C, class... A>
struct CallOf<R (C::*)(A...)> {
    using type = Call<R, A...>;
    using entry = Entry<R, A...>;
};

}  // namespace replaceable

// Registers `op` (a member function pointer, &Class::name) as a replaceable operation. At namespace
// scope, after the class that declares it.
#define TV_REPLACEABLE(op)                  \
    template <>                             \
    struct replaceable::ReplaceableOp<op> { \
        static constexpr auto root = op;    \
    }

// Registers `alias` (&Derived::name of an override) as another name of the operation `op`.
#define TV_REPLACEABLE_ALIAS(alias, op)        \
    template <>                                \
    struct replaceable::ReplaceableOp<alias> { \
        static constexpr auto root = op;       \
    }

#pragma once
// Handles to objects and components that know when their target is gone. Anything the world can
// destroy carries a life token; a Ref watches it, so a reference to a destroyed object reads as
// null instead of dangling.
#include <cstddef>
#include <memory>

namespace engine {

class LifeToken {
public:
    LifeToken() : token_(std::make_shared<char>(0)) {}
    LifeToken(const LifeToken&) : token_(std::make_shared<char>(0)) {}
    LifeToken& operator=(const LifeToken&) { return *this; }
    const std::shared_ptr<char>& token() const { return token_; }
    // Ends the life of everything watching this token.
    void expire() { token_.reset(); }

private:
    std::shared_ptr<char> token_;
};

class GameObject;
class Component;
// Defined with the objects and components themselves, so a Ref works on forward declarations.
const std::shared_ptr<char>& lifeTokenOf(const GameObject* o);
const std::shared_ptr<char>& lifeTokenOf(const Component* c);

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = lifeTokenOf(target);
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> life_;
};

}  // namespace engine

#pragma once

#include "SystemServices.h"
#include "UiServices.h"

#include <memory>

namespace ps {

// The process-wide choice of backends for every operating-system service. The program sets
// it up once in main; tests install their own parts and put the old ones back.
class Platform {
public:
    static UiServices& ui();
    static SystemServices& system();

    // Each returns the part it replaced.
    static std::unique_ptr<UiServices> setUi(std::unique_ptr<UiServices> ui);
    static std::unique_ptr<SystemServices> setSystem(std::unique_ptr<SystemServices> system);
};

// Installs a part for the lifetime of a scope, then puts the previous one back.
template <typename Part, auto Setter>
class ScopedPart {
public:
    explicit ScopedPart(std::unique_ptr<Part> part) : m_previous(Setter(std::move(part))) {}
    ~ScopedPart() { Setter(std::move(m_previous)); }
    ScopedPart(const ScopedPart&) = delete;
    ScopedPart& operator=(const ScopedPart&) = delete;

private:
    std::unique_ptr<Part> m_previous;
};

using ScopedUi = ScopedPart<UiServices, &Platform::setUi>;
using ScopedSystem = ScopedPart<SystemServices, &Platform::setSystem>;

} // namespace ps

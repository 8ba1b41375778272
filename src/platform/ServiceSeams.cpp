/*
 * Keeps test overrides in three function-local statics: one Seams record, a list of listeners and
 * a map keyed by type. Setters write them, and the replaced code reads them back through seams()
 * or through the typed templates in the header.
 */
#include "platform/NativeServices.h"
// The registry's test seams, apart from the services: what they replace (the profile, files,
// the model's addresses) needs no service.

#include "platform/AppState.h"

#include <unordered_map>

namespace platform {

namespace {

Services::Seams &seamsRw()
{
    static Services::Seams s;
    return s;
}

std::vector<std::function<void()>> &serverBaseListeners()
{
    static std::vector<std::function<void()>> l;
    return l;
}

std::unordered_map<std::type_index, std::shared_ptr<void>> &typedSeams()
{
    static std::unordered_map<std::type_index, std::shared_ptr<void>> f;
    return f;
}

} // namespace

const Services::Seams &Services::seams() { return seamsRw(); }

void Services::setProfileForTest(Profile p)
{
    seamsRw().profile = p;
    // The profile is decided once per run, so the kept decision is renewed after the override is
    // stored; otherwise an earlier decision would stay in force.
    AppState::renew<ProfileDecision>();
}

void Services::resetProfileForTest()
{
    seamsRw().profile.reset();
    AppState::renew<ProfileDecision>();
}

void Services::setAppFolderForTest(const QString &dir) { seamsRw().appFolder = dir; }
void Services::setAudioBackendForTest(AudioBackendFactory factory) { seamsRw().audioBackend = std::move(factory); }
void Services::setDbPasswordForTest(const QString &password) { seamsRw().dbPassword = password; }
void Services::setGameProgramForTest(const QStringList &programAndArgs) { seamsRw().gameProgram = programAndArgs; }
void Services::setTodayForTest(const QDate &date) { seamsRw().today = date; }

void Services::setDescriptorForTest(const QString &version, const QString &description)
{
    seamsRw().descriptor = std::make_pair(version, description);
}

void Services::setServerBasesForTest(const QString &contentAssets, const QString &userBase)
{
    // Stored before the listeners run, so one that reads seams() sees the new pair. A listener
    // must not register another from here, since push_back can reallocate the vector being walked.
    seamsRw().serverBases = std::make_pair(contentAssets, userBase);
    for (const auto &fn : serverBaseListeners())
        fn();
}

// Listeners are never removed, so whatever fn captures must outlive the last change of the bases.
void Services::onServerBasesChanged(std::function<void()> fn) { serverBaseListeners().push_back(std::move(fn)); }

void Services::setTyped(std::type_index type, std::shared_ptr<void> seam)
{
    if (seam)
        typedSeams()[type] = std::move(seam);
    else
        typedSeams().erase(type);
}

std::shared_ptr<void> Services::typed(std::type_index type)
{
    const auto it = typedSeams().find(type);
    return it == typedSeams().end() ? nullptr : it->second;
}

} // namespace platform

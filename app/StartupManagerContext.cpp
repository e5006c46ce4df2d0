#include "app/StartupManager.h"

#include "app/ApplicationContext.h"

// Kept apart from the conversation itself: the context brings the image creator and the
// filters, which the GUI-free core (where StartupManager.cpp builds) does not link.
StartupManager::StartupManager(ApplicationContext* context, QObject* parent)
    : StartupManager(context->settings(), context->tcp(), parent)
{
}

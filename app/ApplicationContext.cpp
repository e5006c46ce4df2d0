/*
 * Builds the run-long objects in member order, handing each the settings, then installs the
 * spin-box wheel filter.
 */
#include "app/ApplicationContext.h"

#include "app/Trace.h"

ApplicationContext::ApplicationContext()
    : m_tcp(m_settings.socket())
    , m_imageCreator(&m_settings)
    , m_firstPostProcessor(&m_settings)
    , m_secondPostProcessor(&m_settings)
{
    m_spinBoxWheel.install();
}

ApplicationContext::~ApplicationContext()
{
    ZTRACE() << "***ApplicationContext destroyed";
}

#pragma once
// An environment variable set for a scope and put back, or unset again, when
// the scope ends.
#include <QByteArray>
#include <QtGlobal>

namespace entorno_prueba {

class ScopedEnv {
public:
    ScopedEnv(const char* pName, const QByteArray& pValue) : m_name(pName), m_old(qgetenv(pName)), m_had(qEnvironmentVariableIsSet(pName))
    {
        qputenv(pName, pValue);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

}  // namespace entorno_prueba

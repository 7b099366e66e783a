#pragma once
// Another process that holds locks on files until it is let go: a record
// lock (fcntl), as word processors take, or a whole-file lock (flock).
#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QVector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace otro_proceso {

enum class Bloqueo { Registro, Archivo };

class OtroProceso {
public:
    OtroProceso(const QStringList& pStArchivos, Bloqueo pBloqueo)
    {
        QVector<QByteArray> lNombres;
        for (const QString& lStArchivo : pStArchivos)
            lNombres << QFile::encodeName(lStArchivo);
        if (::pipe(m_listo) != 0 || ::pipe(m_fin) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls that are safe after fork from here on.
            ::close(m_listo[0]);
            ::close(m_fin[1]);
            for (const QByteArray& lNombre : lNombres) {
                const int lInFd = ::open(lNombre.constData(), O_RDWR);
                struct flock lBloqueo {};
                lBloqueo.l_type = F_WRLCK;
                lBloqueo.l_whence = SEEK_SET;
                const bool lBoHecho = lInFd >= 0
                    && (pBloqueo == Bloqueo::Archivo ? ::flock(lInFd, LOCK_EX | LOCK_NB) == 0
                                                     : ::fcntl(lInFd, F_SETLK, &lBloqueo) == 0);
                if (!lBoHecho)
                    ::_exit(1);
            }
            char c = 'x';
            if (::write(m_listo[1], &c, 1) != 1)
                ::_exit(1);
            while (::read(m_fin[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(m_listo[1]);
        ::close(m_fin[0]);
        char c = 0;
        m_listoOk = m_pid > 0 && ::read(m_listo[0], &c, 1) == 1;
    }
    ~OtroProceso() { Soltar(); }

    // The locks are held.
    bool Listo() const { return m_listoOk; }
    // Ends the process, and with it its locks.
    void Soltar()
    {
        if (m_pid <= 0)
            return;
        ::close(m_fin[1]);
        ::waitpid(m_pid, nullptr, 0);
        ::close(m_listo[0]);
        m_pid = 0;
    }

private:
    int m_listo[2] = {-1, -1};
    int m_fin[2] = {-1, -1};
    pid_t m_pid = 0;
    bool m_listoOk = false;
};

} // namespace otro_proceso

/*
 * Defines the exception base class and, through a macro, a family of classes that differ in name
 * and parent. A handler can catch a whole branch by its parent, and ClassName still tells which
 * class was raised. The closing includes make this header the single entry to the run-time
 * library.
 */
#pragma once
// Exception classes of the class library that the code distinguishes.
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    // The UTF-8 copy is made once and kept as a member, so the pointer from what() stays valid as
    // long as the exception lives.
    explicit Exception(const QString& message) : m_message(message), m_utf8(message.toStdString()) {}
    const QString& Message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.c_str(); }
    // Calls the virtual className, so an EReadError caught as Exception& still answers
    // "EReadError".
    QString ClassName() const { return className(); }
protected:
    virtual QString className() const { return QStringLiteral("Exception"); }
private:
    QString m_message;
    std::string m_utf8;
};

// The parent's constructor is inherited, so a new class needs just its name and parent, and #Name
// turns that name into the text className returns.
#define VNM_EXCEPTION(Name, Base)                                              \
    class Name : public Base {                                                 \
    public:                                                                    \
        using Base::Base;                                                      \
    protected:                                                                 \
        QString className() const override { return QStringLiteral(#Name); }   \
    };

// A parent must stand above its children in this list, as EVariantError does before
// EVariantTypeCastError.
VNM_EXCEPTION(EConvertError, Exception)
VNM_EXCEPTION(EVariantError, Exception)
VNM_EXCEPTION(EVariantTypeCastError, EVariantError)
VNM_EXCEPTION(EOutOfMemory, Exception)
VNM_EXCEPTION(EOutOfResources, Exception)
VNM_EXCEPTION(EDatabaseError, Exception)
VNM_EXCEPTION(EZeroDivide, Exception)
VNM_EXCEPTION(EOverflow, Exception)
VNM_EXCEPTION(EInvalidOp, Exception)
VNM_EXCEPTION(EVariantOverflowError, EVariantError)
VNM_EXCEPTION(EStringListError, Exception)
VNM_EXCEPTION(EIniFileException, Exception)
VNM_EXCEPTION(EInOutError, Exception)
// Stream errors of the class library.
VNM_EXCEPTION(EStreamError, Exception)
VNM_EXCEPTION(EFCreateError, EStreamError)
VNM_EXCEPTION(EFOpenError, EStreamError)
VNM_EXCEPTION(EFilerError, EStreamError)
VNM_EXCEPTION(EReadError, EFilerError)
VNM_EXCEPTION(EWriteError, EFilerError)

// The rest of the run-time library, as one include.
#include "DateUtils.h"
#include "FormatSettings.h"
#include "Math.h"
#include "StrUtils.h"

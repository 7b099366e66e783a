/*
 * Fills the Spanish month and day names of every new settings object and defines the process-wide
 * instance that the conversions use by default.
 */
#include "FormatSettings.h"

TFormatSettings::TFormatSettings()
{
    static const char* const longMonths[12] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                                               "agosto", "septiembre", "octubre", "noviembre", "diciembre"};
    static const char* const shortMonths[12] = {"ene", "feb", "mar", "abr", "may", "jun",
                                                "jul", "ago", "sep", "oct", "nov", "dic"};
    // Index 0 is Sunday, the order the header promises for the day names.
    static const char* const longDays[7] = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
    static const char* const shortDays[7] = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
    for (int i = 0; i < 12; ++i) {
        LongMonthNames[i] = QString::fromUtf8(longMonths[i]);
        ShortMonthNames[i] = QString::fromUtf8(shortMonths[i]);
    }
    for (int i = 0; i < 7; ++i) {
        LongDayNames[i] = QString::fromUtf8(longDays[i]);
        ShortDayNames[i] = QString::fromUtf8(shortDays[i]);
    }
}

// Built during static initialisation, so static initialisers in other source files cannot rely on
// its names being filled.
TFormatSettings FormatSettings;

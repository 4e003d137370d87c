#pragma once
// The party block of a QEL request: "[" firm "," "C,13," application ",4" and, when
// given, "," party value, then "]", for instance [firm.test,C,13,Korvane,4,desk-7].
// The firm's party identifier is a process-wide setting ("firm.test" until set).
// Neither the firm identifier nor a party value may hold a character that the party
// grammar reads as structure (blank, ',', '[', ']') or a control character: such a value
// is refused, never inserted, so no caller can add party elements.
// Threads: the firm setting is guarded by its own mutex and may be changed at any time;
// a PartyLiaison object is used by one thread.
#include <string>

namespace ztg {

class PartyLiaison
{
public:
    static constexpr const char *kDefaultFirmPartyId = "firm.test";

    /// Keeps a copy of the name (null gives "").
    explicit PartyLiaison(const char *applicationName);
    virtual ~PartyLiaison() = default;

    /// The block for the held name and value (null or "" means no value); "" when the
    /// value is refused (isAcceptedPartyValue). May be called again with the same result.
    std::string buildParties(const char *partyValue) const;

    /// A value the block can carry as one element: non-empty, without blank, ',', '[',
    /// ']' or control characters.
    static bool isAcceptedPartyValue(const char *value);

    /// Sets the firm's party identifier; false (and nothing changed) when it is not an
    /// accepted party value.
    static bool setFirmPartyId(const char *firmPartyId);
    static std::string getFirmPartyId();

private:
    std::string m_applicationName;
};

} // namespace ztg

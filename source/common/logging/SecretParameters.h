#pragma once
// Which request parameters hold secrets that no log may show: "Psw", and any name that
// contains "password", "pin" or "token" in any letter case. Pure: any thread.
namespace ztg {

bool isSecretParameterName(const char *name);

} // namespace ztg

#pragma once
// The permission properties a login gets when the server sends none of that name: one
// "Y"/"N" per code for each property prefix ("TP_" traders, "CP_" customers and every
// other kind, "DP_" dealers). Codes 171 and 172 have none (their absence allows them).
namespace ztg {

struct DefaultPermission
{
    int code;
    char trader;
    char customer;
    char dealer;
};

inline constexpr DefaultPermission kDefaultPermissions[] = {
    {77, 'Y', 'Y', 'N'},  {78, 'Y', 'Y', 'N'},  {79, 'Y', 'Y', 'N'},  {80, 'Y', 'Y', 'N'},
    {81, 'Y', 'Y', 'N'},  {82, 'Y', 'Y', 'N'},  {83, 'Y', 'Y', 'N'},  {85, 'Y', 'Y', 'N'},
    {86, 'Y', 'N', 'N'},  {87, 'Y', 'N', 'N'},  {88, 'Y', 'N', 'N'},  {89, 'Y', 'N', 'N'},
    {90, 'Y', 'Y', 'N'},  {94, 'Y', 'N', 'N'},  {96, 'Y', 'Y', 'N'},  {99, 'Y', 'Y', 'N'},
    {102, 'Y', 'N', 'Y'}, {103, 'Y', 'N', 'N'}, {107, 'N', 'N', 'N'}, {108, 'Y', 'Y', 'N'},
    {137, 'Y', 'Y', 'N'}, {138, 'Y', 'Y', 'N'}, {150, 'Y', 'Y', 'N'}, {151, 'Y', 'Y', 'N'},
    {156, 'Y', 'Y', 'N'}, {157, 'Y', 'Y', 'N'}, {159, 'Y', 'Y', 'N'},
};

} // namespace ztg

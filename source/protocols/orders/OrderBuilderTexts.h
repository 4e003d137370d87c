#pragma once
// The order builders' own refusal texts (the catalogue's texts come from
// MessageCatalogue.h, the factory's from RequestFactoryTexts.h). Pure; any thread.
#include <string>

namespace ztg::texts {

inline constexpr const char kTableManagerNotExist[] = "TableManager is not exist.";
inline constexpr const char kTableManagerNotUsed[] = "TableManager is not using (mode = 'No').";
inline constexpr const char kOffersTableNotExist[] = "Offer's table is not exist.";

/// "Offer's record with OfferID=X is not found." and "... is NULL."
std::string offerRecordNotFound(const char *offerId);
std::string offerRecordNull(const char *offerId);
/// BuySell holding anything but a buy or a sell.
std::string sideNotBuyOrSell(const char *text);
/// A value whose type gives no number, no flag or no date.
std::string valueNotNumber(const char *name);
std::string valueNotFlag(const char *name);
std::string valueNotDate(const char *name);
/// A join command that names no orders to join.
std::string joinWithoutOrders(const char *command);
/// A new group of a type whose first order is its primary, with no order after it.
std::string groupWithoutWaitingOrders(int contingencyType);
/// A GetLastOrderUpdate search field that the server does not know.
std::string lastOrderUpdateFieldUnknown(const char *field);

} // namespace ztg::texts

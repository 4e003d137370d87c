/*
 * Builds refusal sentences by joining fixed wording with the id, name or number the caller passes.
 * Text arguments go through one helper first, so a missing one leaves an empty gap in the sentence
 * instead of stopping the message. Nothing is stored; the returned string belongs to the caller.
 */
#include "protocols/orders/OrderBuilderTexts.h"

namespace ztg::texts {
namespace {

// Constructing std::string from a null pointer is undefined, hence the test: a null name gives
// "The value of '' is not a number."
std::string orEmpty(const char *text) { return text ? text : ""; }

} // namespace

std::string offerRecordNotFound(const char *offerId)
{
    return "Offer's record with OfferID=" + orEmpty(offerId) + " is not found.";
}

std::string offerRecordNull(const char *offerId) { return "Offer's record with OfferID=" + orEmpty(offerId) + " is NULL."; }

std::string sideNotBuyOrSell(const char *text)
{
    return "BuySell must be 'B' (buy) or 'S' (sell), not '" + orEmpty(text) + "'.";
}

std::string valueNotNumber(const char *name) { return "The value of '" + orEmpty(name) + "' is not a number."; }

std::string valueNotFlag(const char *name)
{
    return "The value of '" + orEmpty(name) + "' is not a flag (true or false, Y or N, 1 or 0).";
}

std::string valueNotDate(const char *name) { return "The value of '" + orEmpty(name) + "' is not a date."; }

std::string joinWithoutOrders(const char *command)
{
    return "Command '" + orEmpty(command) + "' needs one child map for each order to join.";
}

std::string groupWithoutWaitingOrders(int contingencyType)
{
    return "A new contingency group of type " + std::to_string(contingencyType) +
           " needs its primary order and at least one more order.";
}

std::string lastOrderUpdateFieldUnknown(const char *field)
{
    return "GetLastOrderUpdate cannot search by '" + orEmpty(field) + "'.";
}

} // namespace ztg::texts

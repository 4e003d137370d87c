# Checks the dynamic symbol table of libztg.so: the hooks and the exported classes are
# there, and nothing of the internal namespace is.
# Usage: cmake -DLIBRARY=<path of libztg.so> -P CheckExports.cmake
execute_process(COMMAND nm -DC --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()

set(required
  " ZTAtLoad\n" " ZTAtUnLoad\n"
  "IAddRef::IAddRef()" "IAddRef::~IAddRef()"
  "IZTGTableIterator::IZTGTableIterator(IZTGTableIterator const&)" "IZTGTableIterator::reset()"
  "CZTGTransport::setProxy(" "CZTGTransport::getApplicationID(" "CZTGTransport::finialize()"
  "CZTGTransportPrivate::getAgent(" "CZTGTransportPrivate::DoNotHashPassword("
  "ZTGLogger::enableExport(bool)" "ZTGLogger::popExport()"
  "IZTGSessionStatus::~IZTGSessionStatus()" "IZTGChartSessionStatus::IZTGChartSessionStatus()"
  "IZTGSessionDescriptor::~IZTGSessionDescriptor()"
  "IZTGSessionDescriptorCollection::IZTGSessionDescriptorCollection(IZTGSessionDescriptorCollection const&)"
  "CZTGTransport::createSession()" "CZTGTransport::createDealerSession()" "CZTGTransportPrivate::createSessionPrivate()"
  "IZTGSession::~IZTGSession()" "IZTGSessionPrivate::IZTGSessionPrivate()" "IZTGDealerSession::~IZTGDealerSession()"
  "IZTGRequestFactory::~IZTGRequestFactory()" "IZTGInternalDealerRequestFactory::IZTGInternalDealerRequestFactory()"
  "IZTGResponseReaderFactory::~IZTGResponseReaderFactory()"
  "IZTGRow::~IZTGRow()" "IZTGOfferRow::IZTGOfferRow(IZTGOfferRow const&)" "IZTGAccountRow::~IZTGAccountRow()"
  "IZTGOrderRow::~IZTGOrderRow()" "IZTGTradeRow::~IZTGTradeRow()" "IZTGClosedTradeRow::~IZTGClosedTradeRow()"
  "IZTGMessageRow::~IZTGMessageRow()" "IZTGSummaryRow::~IZTGSummaryRow()"
  "IZTGPipCostCalculator::~IZTGPipCostCalculator()" "IZTGInstrumentInfoProvider::~IZTGInstrumentInfoProvider()"
  "IZTGTableColumn::~IZTGTableColumn()" "IZTGTableColumnCollection::~IZTGTableColumnCollection()"
  "CZTGHtmlContentUtils::replaceRelativePathWithAbsolute"
  "IZTGAllEventQueueItem::~IZTGAllEventQueueItem()" "IZTGUpdateEventQueueListener::IZTGUpdateEventQueueListener()"
  "IZTGAllEventQueueListener::~IZTGAllEventQueueListener()" "IZTGUpdateEventQueue::IZTGUpdateEventQueue()"
  "IZTGAllEventQueue::IZTGAllEventQueue()"
  "IZTGLoginRules::~IZTGLoginRules()" "IZTGSystemPropertiesListener::IZTGSystemPropertiesListener()"
  "IZTGPermissionChecker::~IZTGPermissionChecker()" "IZTGTradingSettingsProvider::IZTGTradingSettingsProvider()"
  "IZTGProgressiveMarginLevels::~IZTGProgressiveMarginLevels()"
  "IZTGGenericTableResponseReader::~IZTGGenericTableResponseReader()" "IZTGTable::IZTGTable()"
  "IZTGTableListener::~IZTGTableListener()" "IZTGEachRowListener::IZTGEachRowListener()"
  "IZTGUpdatesProcessStatusListener::~IZTGUpdatesProcessStatusListener()"
  "IZTGTablesUpdatesReader::~IZTGTablesUpdatesReader()" "typeinfo for IZTGTablesUpdatesReader"
  "IZTGOffersTableResponseReader::~IZTGOffersTableResponseReader()" "typeinfo for IZTGMessagesTableResponseReader"
  "IZTGMarketDataSnapshotResponseReader::~IZTGMarketDataSnapshotResponseReader()"
  "typeinfo for IZTGLevel2MarketDataUpdatesReader" "IZTGOrderResponseReader::IZTGOrderResponseReader()"
  "typeinfo for IZTGLastOrderUpdateResponseReader" "IZTGGetInterestResponseReader::~IZTGGetInterestResponseReader()"
  "typeinfo for IZTGGetTradingPropertiesResponseReader"
  "IZTGTableManager::~IZTGTableManager()" "IZTGTableManagerListener::onStatusChanged("
  "typeinfo for IZTGOffersTable" "typeinfo for IZTGAccountsTable" "typeinfo for IZTGOrdersTable"
  "typeinfo for IZTGTradesTable" "typeinfo for IZTGClosedTradesTable" "typeinfo for IZTGMessagesTable"
  "typeinfo for IZTGSummaryTable")
foreach(symbol ${required})
  string(FIND "${symbols}" "${symbol}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "libztg.so does not export '${symbol}'")
  endif()
endforeach()

string(REGEX MATCHALL "[^\n]*ztg::[^\n]*" internal "${symbols}")
if(internal)
  string(REPLACE ";" "\n" internal "${internal}")
  message(FATAL_ERROR "libztg.so exports internal symbols:\n${internal}")
endif()

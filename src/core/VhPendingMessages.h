#pragma once

/** Lets what was posted to the message thread so far be delivered, so that news a hosted plug-in
    sent from its own threads (a latency change travels plug-in -> its message queue -> host ->
    host's message queue) has reached the host. On the message thread it runs the message loop
    for a short while; from any other thread it waits until a few rounds of messages posted to the
    message thread have come through (each wait bounded). Without a message manager it does nothing. */
void vhDeliverPendingMessages();

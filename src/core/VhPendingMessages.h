#pragma once

/** Lets what was posted to the message thread so far be delivered, so that news a hosted plug-in
    sent from its own threads (a latency change travels plug-in -> its message queue -> host ->
    host's message queue) has reached the host: a few rounds, each of which posts a message to the
    message thread and lets it arrive, so that what was posted before it arrives too. On the
    message thread it runs the message loop until then; from any other thread it waits (each round
    bounded). Without a message manager it does nothing. */
void vhDeliverPendingMessages();
